#include "View/Trovary/TrovaryView.h"

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {
constexpr int32_t kAudioImportedUndoType = 36;
}

TrovaryView::TrovaryView() : TrovaryView(Pixwell::sharedInstance()) {}

TrovaryView::TrovaryView(Pixwell& pixwell)
    : ViewTemplate(pixwell), mixdownPopup_(std::make_unique<ViewTemplate>(pixwell)) {
    build();
}

TrovaryView::~TrovaryView() = default;

void TrovaryView::build() {
    createRootGroupAtZ(kDepth);
    rootGroup()->setVisible(false);
    btnDelete_ = rootGroup()->addNodeWithBlankTextureAtZ(1);
    btnShare_ = rootGroup()->addNodeWithBlankTextureAtZ(1);
    for (PWNode* button : {btnDelete_, btnShare_})
        button->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
}

platform::CGRect TrovaryView::getFolderRectAbsolute(int32_t i) {
    const platform::CGRect group = rootGroup()->getAbsoluteFrame();
    const double y = group.origin.y + folderListFrame_.origin.y + folderListFrame_.size.height -
                     double(folderRowHeight_) * (i + 1);
    return {{0, y}, {folderListFrame_.size.width, double(folderRowHeight_)}};
}

void TrovaryView::selectFolder(int32_t folder) {
    currentFolder_ = folder >= 0 && folder < kFolderCount ? folder : 0;
    mixdownPopup_->setVisible(false);
}

void TrovaryView::highlight(bool on, int32_t folder) {
    highlightedFolder_ = on && folder >= 0 && folder < kFolderCount ? folder : kFolderCount;
}

void TrovaryView::highlightDeleteBtn(bool on) {
    if (!on) return updateBtns();
    deleteBtnHighlighted_ = true;
}

void TrovaryView::highlightShareBtn(bool on) {
    if (!on) return updateBtns();
    shareBtnHighlighted_ = true;
}

void TrovaryView::updateBtns() {
    deleteBtnHighlighted_ = false;
    shareBtnHighlighted_ = false;
}

bool TrovaryView::loadAudioFile(const std::string& path, uint32_t tick, uint16_t trackNumber) {
    FileManager& files = FileManager::sharedInstance();
    if (!files.isAudioFile(path)) return false;
    Project& project = Project::sharedInstance();
    const bool onTrack =
        dynamic_cast<SoundLane*>(project.song().getTrackNumber(trackNumber).get()) != nullptr;
    const auto track =
        project.addAudioFile(path, tick, onTrack ? trackNumber : 0, onTrack, files.isFactoryFile(path));
    if (!track) return false;
    platform::post("scrollToSelectedTrack");
    project.saveInBackgroundWithUndoType(kAudioImportedUndoType, track->trackNumber());
    return true;
}

void TrovaryView::loadProject(const std::string& path) {
    Project::sharedInstance().load(path);
}

} // namespace tonaro
