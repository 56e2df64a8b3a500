#include "engine/EngineTexts.h"
#include "engine/Jobs.h"
#include "engine/Manifest.h"
#include "engine/PieceNames.h"
#include "engine/Series.h"
#include "platform/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace zarvok {

namespace {

// The merge's questions are answered already: the join asked for the output once.
class ConfirmedMerge : public JobObserver {
public:
    explicit ConfirmedMerge(JobObserver& user) : user_(user) {}

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override {
        user_.Progress(doneKb, totalKb);
    }
    bool Ask(const Question& question) override {
        return question.kind == Question::Kind::ConfirmMerge || user_.Ask(question);
    }
    void Message(const std::string& text, MessageKind kind) override { user_.Message(text, kind); }
    void ProcessEvents() override { user_.ProcessEvents(); }
    std::chrono::milliseconds EventInterval() const override { return user_.EventInterval(); }
    bool CancelRequested() const override { return user_.CancelRequested(); }

private:
    JobObserver& user_;
};

// Pieces the checksum file lists beyond the last one found: a series cut short
// at its end has no gap of its own to show it.
std::vector<NumberRun> ListedButAbsent(FileSystem& files, const Series& series) {
    const std::string manifest = ManifestNameFor(series.pieces.front());
    std::string reason;
    const auto entries = manifest.empty() ? std::nullopt : ReadManifest(files, manifest, reason);
    if (!entries)
        return {};
    std::set<std::string> present;
    for (const std::string& piece : series.pieces)
        present.insert(FileNameOf(piece));
    const std::string baseName = FileNameOf(series.base);
    std::vector<long long> absent;
    for (const ManifestEntry& entry : *entries) {
        const auto base = PieceSeriesBase(entry.name);
        if (base && *base == baseName && !present.count(entry.name)) {
            long long number = 0;
            std::sscanf(entry.name.c_str() + base->size(), "%lld", &number);
            absent.push_back(number);
        }
    }
    std::vector<NumberRun> runs;
    for (const long long n : absent)
        runs.push_back({n, n});
    return runs;
}

// The runs in number order, those that overlap or touch made one.
std::vector<NumberRun> Coalesced(std::vector<NumberRun> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const NumberRun& a, const NumberRun& b) { return a.first < b.first; });
    std::vector<NumberRun> merged;
    for (const NumberRun& run : runs) {
        if (!merged.empty() && run.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, run.last);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace

Outcome JoinSeries(const JoinRequest& request, JobObserver& observer, FileSystem& files) {
    const auto fail = [&](const std::string& text) {
        observer.Message(text, MessageKind::Error);
        return Outcome::Failed;
    };
    std::string reason;
    const auto series = FindSeries(request.anyPiece, reason);
    if (!series)
        return fail(texts::kCannotJoin + texts::NameAndReason(request.anyPiece, reason));
    std::vector<NumberRun> missing = series->missing;
    const std::vector<NumberRun> absent = ListedButAbsent(files, *series);
    missing.insert(missing.end(), absent.begin(), absent.end());
    missing = Coalesced(std::move(missing));
    if (!missing.empty())
        return fail(texts::MissingPieces(NamesOfNumbers(series->base, missing)));

    const std::string output =
        request.output.empty() ? RestoreSourceName(series->pieces.front()) : request.output;
    const auto outputId = files.Identity(output);
    for (const std::string& piece : series->pieces)
        if (outputId && files.Identity(piece) == outputId)
            return fail(texts::SameFileInList(output));
    if (!observer.Ask({Question::Kind::ConfirmMerge, output, {}}))
        return Outcome::Cancelled;

    std::string temporary;
    if (!CreateTemporaryBeside(output, temporary))
        return fail(texts::kCannotCreate + texts::NameAndReason(output, errno));
    ConfirmedMerge merge(observer);
    Outcome outcome = MergeFiles({series->pieces, temporary, true, output}, merge, files);
    if (outcome == Outcome::Done && std::rename(temporary.c_str(), output.c_str()) != 0) {
        observer.Message(texts::kCannotCreate + texts::NameAndReason(output, errno),
                         MessageKind::Error);
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Done) {
        ::unlink(temporary.c_str());
        observer.Message(texts::NothingWritten(output), MessageKind::Notice);
    }
    return outcome;
}

} // namespace zarvok
