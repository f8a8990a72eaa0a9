// Writes the seeds of the effect-set harness into <folder>/EffectSetState/, each made by the
// effect's own state and preset writers (the synth side's effects save both):
// fuzz_effect_set_seeds <folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/brimvale/sdk/pluginset/EffectSetStateSupport.h"

namespace {

namespace stdfs = std::filesystem;

/** Each effect of the set: the first byte names it, then its state, its preset file and
    its state with values that are no number. */
void writeEffectSetSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    for (size_t i = 0; i < effectsetstate::kEffectNames.size(); ++i) {
        const auto fx = effectsetstate::makeEffect(effectsetstate::kEffectNames[i]);
        if (!fx) continue;
        const std::vector<uint8_t> state = effectsetstate::savedState(*fx);
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {
            {"state", state},
            {"preset", effectsetstate::savedState(*fx, true)},
            {"nan", effectsetstate::withEveryValue(state, std::nan(""))},
        };
        for (const auto& [form, bytes] : forms) {
            std::vector<uint8_t> seed{uint8_t(i)};
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            std::ofstream(out / (std::to_string(i) + "-" + form + ".bin"), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_effect_set_seeds <folder>\n");
        return 2;
    }
    writeEffectSetSeeds(stdfs::path(argv[1]) / "EffectSetState");
    return 0;
}
