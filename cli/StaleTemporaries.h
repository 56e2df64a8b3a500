#pragma once

#include <string>
#include <vector>

namespace zarvok::cli {

// The temporaries a killed split --recovery or repair of the same series left
// beside its pieces (.report$doc.003.zarvok-tmp.Xy12Ab,
// .report.doc.par2.zarvok-tmp.Xy12Ab), removed before the next run starts;
// those a live run holds stay. pieceOrRecoveryFile is any piece (a split's
// first piece name too) or one of the series' .par2 files. The names removed
// come back.
std::vector<std::string> RemoveSeriesTemporaries(const std::string& pieceOrRecoveryFile);

} // namespace zarvok::cli
