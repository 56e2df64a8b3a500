/*
 * Lists the files a merge or join will copy with their sizes, in the form JobProgress::SetPlan
 * takes.
 */
#include "cli/JobPlan.h"

#include "engine/series/KnownSeries.h"

#include <sys/stat.h>

namespace zarvok::cli {

namespace {

// A name that is no regular file stays in the plan with 0 bytes, so the items after it keep their
// place.
std::vector<PlannedItem> Sized(const std::vector<std::string>& names) {
    std::vector<PlannedItem> plan;
    for (const std::string& name : names)
        plan.push_back({name, RegularFileSize(name).value_or(0)});
    return plan;
}

} // namespace

std::optional<std::int64_t> RegularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_size;
}

std::vector<PlannedItem> MergePlan(const std::vector<std::string>& items,
                                   const std::string& output) {
    if (items.empty())
        return {};
    struct stat first {
    }, out{};
    // Equal text settles it without a look at the disk; otherwise device and inode do, so ./a and
    // a count as one file. If stat fails on either name, the first item stays in the plan.
    const bool inPlace =
        items.front() == output ||
        (::stat(items.front().c_str(), &first) == 0 && ::stat(output.c_str(), &out) == 0 &&
         first.st_dev == out.st_dev && first.st_ino == out.st_ino);
    return Sized(std::vector<std::string>(items.begin() + (inPlace ? 1 : 0), items.end()));
}

std::vector<PlannedItem> JoinPlan(const std::vector<std::string>& named) {
    FileSystem files;
    const Expected<KnownSeries> known = KnowSeries(files, named);
    return known ? Sized(known->series.pieces) : std::vector<PlannedItem>();
}

} // namespace zarvok::cli
