/*
 * Turns the result of a listing or a check into one JSON object that ends in a newline.
 * ListingJson and CheckJson first build the nested arrays and optional parts, then put them into
 * the top object, which Dump makes into text. Enum values go through the word functions, so the
 * output carries fixed words and not numbers. The ordered JSON type writes keys in the order given
 * here, so moving a line moves its key.
 */
#include "cli/JsonReports.h"

#include <nlohmann/json.hpp>

namespace zarvok::cli {

namespace {

using Json = nlohmann::ordered_json;

// Bumped only when a key changes meaning or goes; new keys keep it.
constexpr int kFormatVersion = 1;

// These words are part of the output format, so they hold even where they differ from the
// enumerator: Stale is written as earlier-split. The return after the switch serves a value that
// is none of the enumerators.
const char* ProblemWord(RecoveryProblem::Kind kind) {
    switch (kind) {
    case RecoveryProblem::Kind::Unreadable:
        return "unreadable";
    case RecoveryProblem::Kind::ListsNoPiece:
        return "lists-no-piece";
    case RecoveryProblem::Kind::Stale:
        return "earlier-split";
    case RecoveryProblem::Kind::PastTheEnd:
        return "past-the-end";
    case RecoveryProblem::Kind::BreaksSizes:
        return "sizes-of-no-split";
    }
    return "unreadable";
}

// Starting from Json::array() makes an empty list come out as [], where a default Json value would
// be null.
Json NotUsed(const std::vector<RecoveryProblem>& problems) {
    Json list = Json::array();
    for (const RecoveryProblem& problem : problems)
        list.push_back({{"file", problem.file}, {"reason", ProblemWord(problem.kind)}});
    return list;
}

// An absent value is written as null, so its key is still there in the report.
template <class T> Json OrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

const char* ResultWord(FileCheck::Result result) {
    switch (result) {
    case FileCheck::Result::Matches:
        return "ok";
    case FileCheck::Result::Differs:
        return "failed";
    case FileCheck::Result::Missing:
        return "missing";
    case FileCheck::Result::Unreadable:
        return "unreadable";
    case FileCheck::Result::NotInFolder:
        return "outside-folder";
    case FileCheck::Result::NotChecked:
        return "not-checked";
    }
    // A value outside the enumerators reads as failed, never as ok.
    return "failed";
}

const char* ByWord(SeriesCheck::By by) {
    switch (by) {
    case SeriesCheck::By::ChecksumFile:
        return "checksum-file";
    case SeriesCheck::By::RecoverySet:
        return "recovery-files";
    case SeriesCheck::By::Nothing:
        break;
    }
    return "nothing";
}

// Invalid UTF-8 in a file name is kept readable rather than refused.
std::string Dump(const Json& json) {
    // Indents by 2 and, with false, writes non-ASCII letters as they are. With the default handler
    // dump would throw on a byte that is not valid UTF-8; replace puts U+FFFD there instead.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace

std::string ListingJson(const SeriesListing& listing) {
    Json pieces = Json::array();
    for (const SeriesListing::Piece& piece : listing.pieces)
        pieces.push_back({{"number", piece.number},
                          {"name", piece.name},
                          {"path", piece.path},
                          {"size", piece.size},
                          {"foundByContent", piece.foundByContent}});
    // One entry stands for a whole run: pieces 3 to 5 missing give first 3 and last 5, and a
    // single missing piece has both equal.
    Json missing = Json::array();
    for (const SeriesListing::Missing& run : listing.missing)
        missing.push_back({{"first", run.first},
                           {"last", run.last},
                           {"firstName", listing.NameOf(run.first)},
                           {"lastName", listing.NameOf(run.last)}});
    Json recovery = nullptr;
    if (listing.recovery)
        recovery = {{"files", listing.recovery->files},
                    {"blocks", listing.recovery->blocks},
                    {"blockSize", listing.recovery->blockSize},
                    {"piecesItCanRebuild", listing.recovery->piecesItCanRebuild},
                    {"otherFiles", listing.recovery->others}};
    const Json json = {{"command", "list"},
                       {"version", kFormatVersion},
                       {"folder", listing.folder},
                       {"firstNumber", listing.firstNumber},
                       {"lastNumber", listing.lastNumber},
                       {"pieceCount", listing.PieceCount()},
                       {"totalBytes", listing.totalBytes},
                       {"pieces", pieces},
                       {"missing", missing},
                       {"output", OrNull(listing.output)},
                       {"checksumFile", OrNull(listing.checksumFile)},
                       {"incomplete", listing.incomplete},
                       {"goesOn", listing.goesOn},
                       {"recovery", recovery},
                       {"recoveryNotUsed", NotUsed(listing.recoveryNotUsed)},
                       {"stale", listing.stale}};
    return Dump(json);
}

std::string CheckJson(const SeriesCheck& check) {
    Json files = Json::array();
    for (const FileCheck& file : check.files) {
        Json entry = {{"name", file.name},
                      {"wholeFile", file.wholeFile},
                      {"result", ResultWord(file.result)}};
        // Unlike the values written as null, errno is left out when there is no error, so a reader
        // must test for the key.
        if (file.error)
            entry["errno"] = file.error->error;
        files.push_back(entry);
    }
    Json renamed = Json::array();
    for (const auto& [file, piece] : check.renamed)
        renamed.push_back({{"file", file}, {"piece", piece}});
    // Matching pieces alone do not give ok: something must have checked them, the split must not
    // be marked incomplete, the series must not go on elsewhere and no bad size may be noted. With
    // all pieces matching but goesOn true, ok is false.
    bool everyPieceMatches = check.AllPiecesMatch() && check.by != SeriesCheck::By::Nothing &&
                             !check.incomplete && !check.goesOn && !check.badSize;
    // The checksum and recovery file names are plain strings, so an empty one is turned into null
    // here, as OrNull does for optionals.
    const Json json = {
        {"command", "verify"},
        {"version", kFormatVersion},
        {"ok", everyPieceMatches},
        {"checkedBy", ByWord(check.by)},
        {"checksumFile", check.checksumFile.empty() ? Json(nullptr) : Json(check.checksumFile)},
        {"recoveryFile", check.recoveryFile.empty() ? Json(nullptr) : Json(check.recoveryFile)},
        {"files", files},
        {"stale", check.stale},
        {"incomplete", check.incomplete},
        {"goesOn", check.goesOn},
        {"badSize", OrNull(check.badSize)},
        {"renamed", renamed},
        {"recoveryNotUsed", NotUsed(check.recoveryNotUsed)}};
    return Dump(json);
}

} // namespace zarvok::cli
