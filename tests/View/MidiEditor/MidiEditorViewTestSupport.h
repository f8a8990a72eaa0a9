#pragma once
// The MIDI editor panel on a scene of its own, with what it sends to tracks recorded, and
// the notes, events and regions its tests show.

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

constexpr double kPanelHeight = 385, kScreenWidth = 1024;

Song& song() {
    return Project::sharedInstance().song();
}

std::shared_ptr<MidiNote> editorNote(uint32_t pos, uint8_t key, uint8_t velocity = 100, bool selected = false) {
    auto note = std::make_shared<MidiNote>();
    note->setPos(pos);
    note->setLength(48);
    note->setKey(key);
    note->setVelocity(velocity);
    note->setSelected(selected);
    return note;
}

std::shared_ptr<MidiEvent> editorEvent(int32_t type, uint8_t key, uint32_t pos, bool selected = false) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setKey(key);
    event->setPos(pos);
    event->setValue(64);
    event->setSelected(selected);
    return event;
}

/** A region of two bars at `pos` on a new MIDI track, with notes on the keys given. */
std::shared_ptr<MidiRegion> regionOnNewTrack(uint32_t pos, std::initializer_list<uint8_t> keys) {
    auto track = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(384);
    uint32_t at = pos;
    for (uint8_t key : keys) region->addNote(editorNote(at += 24, key));
    track->addRegion(region);
    return region;
}

/** What the editor sent to a track, as text: "on 60 100", "off 60", "cc 64 0", "up 60 0.2". */
struct SentLog {
    std::mutex lock;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> take() {
        std::lock_guard guard(lock);
        return std::exchange(lines, {});
    }
};

void stopAnimations(PWNodeGroup& group) {
    group.removeAnimations();
    for (const auto& node : group.nodes()) {
        node->removeAnimations();
        if (auto* inner = dynamic_cast<PWNodeGroup*>(node.get())) stopAnimations(*inner);
    }
}

struct EditorRig : test::BarScene {
    EditorRig() {
        song().clear();
        Project::sharedInstance().setSnapTicks(24);
        Project::sharedInstance().setSnapTuplet(1);
        MidiEditorView::Services services;
        services.playing = [this] { return playing.load(); };
        services.recording = [this] { return recording.load(); };
        services.precounting = [] { return false; };
        services.sendEvent = [this](MidiTrack*, const std::shared_ptr<MidiEvent>& e) {
            const std::string kind = e->type() == 0 ? "on " : e->type() == 1 ? "off " : "cc ";
            sent.add(kind + std::to_string(e->key()) + (e->type() == 1 ? "" : " " + std::to_string(e->value())));
        };
        services.sendKeyUp = [this](MidiTrack*, uint8_t key, double seconds) {
            sent.add("up " + std::to_string(key) + " " + std::to_string(int(seconds * 10)));
        };
        editor = std::make_unique<MidiEditorView>(pixwell, services, &popups);
    }
    ~EditorRig() {
        // A closed popup's block holds the popup on the main queue until it ran.
        testing::deliverQueuedWork();
        Project::sharedInstance().waitForBackgroundSaves();
        popups.closeAllPopups();
        for (const auto& popup : opened) {
            stopAnimations(*popup->rootGroup());
            popup->rootGroup()->setVisible(false);
        }
        opened.clear();
        // The scene goes with the editor: nothing may keep its group for later removal.
        stopAnimations(*editor->rootGroup());
        editor->rootGroup()->setVisible(false);
        song().clear();
    }
    /** Shown at the bottom of the screen with the region. */
    void show(const std::shared_ptr<MidiRegion>& region, bool autozoom = true) {
        editor->setVisible(true);
        editor->setFrame({{0, 0}, {kScreenWidth, kPanelHeight}});
        editor->setRegion(region, autozoom);
    }
    uint32_t undoCursor() {
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().cursor();
    }
    /** The song saved in this rig's home as the state that undo steps follow; the cursor. */
    uint32_t undoCursorAfterASave() {
        Project::sharedInstance().setProjectFileName("");
        Project::sharedInstance().save();
        return undoCursor();
    }

    std::atomic<bool> playing{false}, recording{false};
    SentLog sent;
    PopupController popups;
    std::vector<std::shared_ptr<PopupView>> opened; // their scene goes with the rig
    test::PostedLog posted{{"midiEditorModeChanged", "resetToolbarDrawAndSelectModes"}};
    std::unique_ptr<MidiEditorView> editor;
};

} // namespace
} // namespace tonaro
