// The determinism check: runs the fixed workload and prints one digest of
// its results, after the digest of each step.
//
//     tarn_determinism <data folder> <large map folder> <playable world> <scratch folder>
//
// With --years it runs only the playable world, every country the
// computer's, for that many years, and prints what they showed:
//
//     tarn_determinism --years <years> <playable world> <scratch folder>
#include "app/determinism/playableworld.h"
#include "app/determinism/workload.h"

#include "engine/platform/exception.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace
{
int Run(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--years") {
        const int years = std::atoi(argv[2]);
        if (years < 1 || years > 200) {
            std::fprintf(stderr, "years: 1 to 200\n");
            return 2;
        }
        SWorkloadContext context{{}, {}, argv[4], {}, argv[3]};
        const SPlayableWorldFigures figures = RunPlayableWorld(context, "playable world years", years * 365);
        std::printf("%d years of the playable world\n%s", years, FormatPlayableWorldFigures(figures).c_str());
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s <data folder> <large map folder> <playable world> <scratch folder>\n"
                     "       %s --years <years> <playable world> <scratch folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    SWorkloadContext context{argv[1], argv[2], argv[4], {}, argv[3]};
    for (const SWorkloadStep& step : GetWorkloadSteps()) {
        step.run(context);
        std::printf("%-12s %016llx\n", step.name, static_cast<unsigned long long>(context.digest.GetValue()));
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(context.digest.GetValue()));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const CException& exception) {
        std::fprintf(stderr, "%s\n", exception.GetText().c_str());
        return 1;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 1;
    }
}
