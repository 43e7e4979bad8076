// The determinism check: runs the fixed workload and prints one digest of
// its results, after the digest of each step.
//
//     tarn_determinism <data folder> <large map folder> <scratch folder>
#include "app/determinism/workload.h"

#include "engine/platform/exception.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <data folder> <large map folder> <scratch folder>\n", argv[0]);
        return 2;
    }
    SWorkloadContext context{argv[1], argv[2], argv[3], {}};
    try {
        for (const SWorkloadStep& step : GetWorkloadSteps()) {
            step.run(context);
            std::printf("%-12s %016llx\n", step.name, static_cast<unsigned long long>(context.digest.GetValue()));
        }
    } catch (const CException& exception) {
        std::fprintf(stderr, "%s\n", exception.GetText().c_str());
        return 1;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 1;
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(context.digest.GetValue()));
    return 0;
}
