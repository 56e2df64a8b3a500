// Times the recovery library on real files, for scripts/bench and by hand:
//   zarvok-recovery-bench create BASE PERCENT PIECE...   recovery for the pieces
//   zarvok-recovery-bench repair PAR2_FILE               check and rebuild in place
//   zarvok-recovery-bench kernel                         the multiply kernel in use
// create and repair print the seconds of the call. Not installed.
#include "engine/recovery/Recovery.h"
#include "engine/recovery/RegionMultiply.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zarvok::recovery;

namespace {

int Fail(const Error& e) {
    std::fprintf(stderr, "error: %s %s (errno %d)\n", ErrorCodeName(e.code), e.file.c_str(),
                 e.sysError);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = argc > 1 ? argv[1] : "";
    // For the head of a bench report: the same choice the coding makes.
    if (command == "kernel" && argc == 2) {
        std::printf("%s\n", KernelName(BestKernel()));
        return 0;
    }
    if (command == "create" && argc > 4) {
        CreateRequest request;
        request.base = argv[2];
        const double percent = std::atof(argv[3]);
        for (int i = 4; i < argc; ++i)
            request.inputs.push_back(argv[i]);
        std::vector<std::uint64_t> sizes;
        for (const auto& input : request.inputs) {
            FILE* f = std::fopen(input.c_str(), "rb");
            if (!f)
                return Fail(MakeError(ErrorCode::OpenFailed, input));
            std::fseek(f, 0, SEEK_END);
            sizes.push_back(static_cast<std::uint64_t>(std::ftell(f)));
            std::fclose(f);
        }
        const std::uint64_t blocks = CountBlocks(sizes, ChooseBlockSize(sizes));
        request.recoveryBlocks =
            static_cast<std::uint32_t>((static_cast<double>(blocks) * percent + 99.999) / 100);
        CreateResult result;
        if (Error e = CreateRecoveryFiles(request, &result))
            return Fail(e);
        std::printf("block size %llu, %u blocks, %u recovery blocks\n",
                    static_cast<unsigned long long>(result.blockSize), result.inputBlocks,
                    request.recoveryBlocks);
    } else if (command == "repair" && argc == 3) {
        RecoverySet set;
        if (Error e = LoadRecoverySet(RecoveryFilesBeside(argv[2]), set))
            return Fail(e);
        std::string folder = argv[2];
        folder = folder.find('/') == std::string::npos ? "." : folder.substr(0, folder.rfind('/'));
        SetCheck check;
        if (Error e = CheckFiles(set, folder, check))
            return Fail(e);
        RepairResult result;
        if (Error e = RepairFiles(set, check, folder, &result))
            return Fail(e);
        std::printf("%zu files rebuilt, %u blocks\n", result.rebuilt.size(), check.blocksNeeded);
    } else {
        std::fprintf(stderr, "usage: %s create BASE PERCENT PIECE... | repair PAR2_FILE | kernel\n",
                     argv[0]);
        return 2;
    }
    std::printf("%.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
