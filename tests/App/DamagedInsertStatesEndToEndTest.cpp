// The headless app with the shipped equaliser chosen for an audio track's insert, its band boosted
// and saved; the project file's stored settings of the insert then given as a list of states.
// A list of values that are no number loads the equaliser at its defaults, one of values beyond
// the scale at the scale's end, and the user is told once; a list of its own states, like the
// file as saved, loads them and tells nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioUnitLoader.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"
#include "tests/App/EqualiserSlotSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::EqualiserSlot;
using Bytes = std::vector<char>;

constexpr const char* kRealWorldTag = "<Parameters Type=\"RealWorld\">";
constexpr const char* kStatesTag = "<Parameters Type=\"States\"";
constexpr const char* kEndTag = "</Parameters>";
constexpr const char* kDamagedTitle = "Plug-in Settings Damaged";

Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** The parameter lists of `bytes`: each real-world list's text, [first, second). */
std::vector<std::pair<size_t, size_t>> realWorldLists(const Bytes& bytes) {
    const std::string open = kRealWorldTag, end = kEndTag;
    std::vector<std::pair<size_t, size_t>> lists;
    for (auto at = bytes.begin();;) {
        const auto tag = std::search(at, bytes.end(), open.begin(), open.end());
        if (tag == bytes.end()) return lists;
        const auto text = tag + long(open.size());
        at = std::search(text, bytes.end(), end.begin(), end.end());
        if (at == bytes.end()) return lists;
        lists.emplace_back(size_t(text - bytes.begin()), size_t(at - bytes.begin()));
    }
}

/** Every real-world parameter list of `bytes` given as a states list of the first pieces that fit
    it: tags and texts are padded to their lengths, so that no size stored around them changes (the
    project holds no other plug-in than the insert). The number of pieces given; 0 for no list. */
size_t giveStatesLists(Bytes& bytes, const std::vector<std::string>& pieces) {
    const auto lists = realWorldLists(bytes);
    if (lists.empty()) return 0;
    size_t room = bytes.size();
    for (const auto& [from, to] : lists)
        room = std::min(room, to - from);
    std::string text;
    size_t given = 0;
    while (given < pieces.size() && text.size() + pieces[given].size() + 1 <= room)
        text += pieces[given++] + ' ';
    const std::string open = kRealWorldTag;
    std::string states = kStatesTag;
    states.resize(open.size() - 1, ' ');
    states += '>';
    for (const auto& [from, to] : lists) {
        std::copy(states.begin(), states.end(), bytes.begin() + long(from - open.size()));
        std::fill(std::copy(text.begin(), text.end(), bytes.begin() + long(from)), bytes.begin() + long(to),
                  ' ');
    }
    return given;
}

/** What a load of the insert gives. */
enum class Outcome { kSaved, kListed, kDefaults, kScaleEnd };

struct Case {
    const char* what;
    /** The piece for each parameter; empty: the saved state of each; null: the file as saved. */
    const char* piece;
    Outcome outcome;
    /** The plug-in reports values it replaced or limited. */
    bool damaged;
};

class DamagedInsertStatesScript {
public:
    explicit DamagedInsertStatesScript(AppDelegate&) {}

    std::string run(AppDelegate& delegate) {
        if (std::string failure = slot_.prepare(delegate); !failure.empty()) return failure;
        if (std::string failure = slot_.choose(delegate); !failure.empty()) return failure;
        auto unit = slot_.awaitUnit();
        if (!unit) return "the chosen equaliser did not start";
        const std::vector<double> defaults = EqualiserSlot::states(*unit);
        unit->parameterTree()
            ->parameterWithAddress(EqualiserSlot::kGainAddress)
            ->setValue(EqualiserSlot::kBoostState);
        // Boosted, and the boost seen by the insert: until then a save gives the state it loaded.
        if (!test::waitUntil(
                [&] {
                    const auto insert = slot_.insert();
                    return std::fabs(EqualiserSlot::gainState(*unit) - EqualiserSlot::kBoostState) < 0.5 &&
                           insert && insert->isPresetModified();
                },
                EqualiserSlot::kStepSeconds))
            return "the band was not boosted";
        const std::vector<double> saved = EqualiserSlot::states(*unit);
        Project& project = Project::sharedInstance();
        project.save();
        const fs::path file = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());
        const Bytes original = fileBytes(file);
        unit.reset();

        const Case cases[] = {
            {"as saved", nullptr, Outcome::kSaved, false},
            {"its own states", "", Outcome::kListed, false},
            {"not a number", "nan", Outcome::kDefaults, true},
            {"text", "Band", Outcome::kDefaults, true},
            {"beyond the scale", "1e308", Outcome::kScaleEnd, true},
        };
        for (const Case& c : cases) {
            Bytes bytes = original;
            // The parameters after the list's last start at their defaults.
            std::vector<double> listed = defaults;
            if (c.piece) {
                std::vector<std::string> pieces;
                for (const double value : saved)
                    pieces.push_back(*c.piece ? c.piece : std::to_string(std::lround(value)));
                const size_t given = giveStatesLists(bytes, pieces);
                if (given <= size_t(EqualiserSlot::kGainLeft))
                    return std::string(c.what) + ": the stored list has room for " + std::to_string(given) +
                           " states";
                std::copy(saved.begin(), saved.begin() + long(given), listed.begin());
            }
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), std::streamsize(bytes.size()));
            test::PopupCatcher told(kDamagedTitle);
            if (!project.loadLastProject()) return std::string(c.what) + ": the project did not load";
            unit = slot_.awaitUnit();
            if (!unit) return std::string(c.what) + ": the insert did not start";
            std::string difference;
            const auto loads = [&](const std::vector<double>& values, double tolerance) {
                return test::waitUntil(
                    [&] {
                        return (difference = differenceOf(EqualiserSlot::states(*unit), values, tolerance))
                            .empty();
                    },
                    EqualiserSlot::kStepSeconds);
            };
            bool loaded = false;
            switch (c.outcome) {
            case Outcome::kSaved:
                loaded = loads(saved, 0.5);
                break;
            case Outcome::kListed:
                loaded = loads(listed, 1.0);
                break;
            case Outcome::kDefaults:
                loaded = loads(defaults, 0.5);
                break;
            case Outcome::kScaleEnd:
                loaded =
                    test::waitUntil([&] { return std::fabs(EqualiserSlot::gainState(*unit) - 1000) < 0.5; },
                                    EqualiserSlot::kStepSeconds);
                if (!loaded) difference = "the band's gain is not at the scale's end";
                break;
            }
            if (!loaded) return std::string(c.what) + ": " + difference;
            if (reportsDamage(*unit) != c.damaged)
                return std::string(c.what) + (c.damaged ? ": the plug-in reports no damaged values"
                                                        : ": the plug-in reports damaged values");
            if (std::string failure = toldOnce(told, c.damaged); !failure.empty())
                return std::string(c.what) + ": " + failure;
            if (auto popup = told.last()) popup->okBtnTouched();
            unit.reset();
        }
        return {};
    }

private:
    /** The damaged settings are told once at the end of the load, or not at all. */
    static std::string toldOnce(const test::PopupCatcher& told, bool damaged) {
        if (damaged && !test::waitUntil([&] { return told.count() > 0; }, EqualiserSlot::kStepSeconds))
            return "the damaged settings were not told";
        if (!test::waitUntil([] { return !AudioUnitLoader::sharedInstance().isLoading(); },
                             EqualiserSlot::kStepSeconds))
            return "the plug-ins did not end loading";
        const int expected = damaged ? 1 : 0;
        if (told.count() != expected)
            return "the damaged settings were told " + std::to_string(told.count()) + " times";
        return {};
    }

    static std::string differenceOf(const std::vector<double>& actual, const std::vector<double>& expected,
                                    double tolerance) {
        if (actual.size() != expected.size()) return "the parameter count";
        for (size_t i = 0; i < actual.size(); ++i)
            if (std::fabs(actual[i] - expected[i]) > tolerance)
                return "parameter " + std::to_string(i) + " at " + std::to_string(actual[i]) + " for " +
                       std::to_string(expected[i]);
        return {};
    }

    static bool reportsDamage(QuarviAudioUnit& unit) {
        bool damaged = false;
        platform::DispatchQueue::main().sync([&] {
            unit.kernel.m_pluginProxy.GetPluginInfo(
                qrQuarviV12_6_0_140::kGetPluginInfoType_LastLoadHadDamagedValues, damaged);
        });
        return damaged;
    }

    EqualiserSlot slot_;
};

TEST(DamagedInsertStatesEndToEnd, AStatesListOfNoNumbersLoadsTheDefaultsAndOneBeyondTheScaleItsEnd) {
    test::expectEqualiserScriptPasses("damaged insert states script", [](AppDelegate& delegate) {
        return DamagedInsertStatesScript(delegate).run(delegate);
    });
}

} // namespace
} // namespace tonaro
