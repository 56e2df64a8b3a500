#pragma once

#include <string>
#include <vector>

namespace zarvok::cli {

// The temporaries a killed split, repair or recovery write of the same series
// left beside its pieces (.report$doc.003.zarvok-tmp.Xy12Ab,
// .report.doc.par2.zarvok-tmp.Xy12Ab, .report.doc.vol0+1.par2.zarvok-tmp.Xy12Ab),
// removed before the next run starts; those a live run holds stay. named is
// what the run names the series by: any piece (a split's first piece name too),
// its checksum file, one of its .par2 files, or the folder of one series. The
// names removed come back.
std::vector<std::string> RemoveSeriesTemporaries(const std::string& named);

} // namespace zarvok::cli
