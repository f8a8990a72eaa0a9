// Project files ("tqp") as the project reader loads them.
#include <cstddef>
#include <cstdint>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectSettings.h"
#include "Model/Project/Song.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace tonaro;

class PlainSettings final : public ProjectSettings {
public:
    uint16_t snapTicks() const override { return snap_; }
    void setSnapTicks(uint16_t ticks) override { snap_ = ticks; }
    uint8_t snapTuplet() const override { return tuplet_; }
    void setSnapTuplet(uint8_t tuplet) override { tuplet_ = tuplet; }
    QuantParams quantization() const override { return quant_; }
    void setQuantization(QuantParams q) override { quant_ = q; }

private:
    uint16_t snap_ = 24;
    uint8_t tuplet_ = 1;
    QuantParams quant_{};
};

struct Reader {
    Reader() : song(automator), io(song) {
        FileManager::setSharedInstanceForTesting(&files);
        io.setProject(&settings);
        files.createProjectFolderStructure("Fuzz.tqp");
    }
    FileManager files;
    Automator automator;
    Song song;
    PlainSettings settings;
    ProjectFileIO io;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::SettledInput settled; // ends last
    static Reader* reader = (fuzz::home(), new Reader()); // lives for the process
    const auto path = reader->files.getProjectFilePath("Fuzz.tqp");
    fuzz::writeInput(data, size, path.parent_path(), path.filename().string());
    reader->io.loadProjectFromFile(path);
    reader->song.clear();
    fuzz::dropPlayerSources();
    AudioController::sharedInstance().clearBuses();
    reader->automator.deleteAllAutomations();
    return 0;
}
