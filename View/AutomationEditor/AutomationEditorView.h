#pragma once

#include <cstdint>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class SongRulerNode;

/** The automation editor. Minimal form: the state the arrange view and the bars read and set; no lanes yet. */
class AutomationEditorView : public ViewTemplate {
public:
    AutomationEditorView();
    explicit AutomationEditorView(Pixwell& pixwell) : ViewTemplate(pixwell) {}

    bool followPlayhead() const { return followPlayhead_; }
    void setFollowPlayhead(bool on) { followPlayhead_ = on; }
    bool arePointsSelected() const { return false; }
    int32_t type() const { return 0; }
    int32_t targetId() const { return 0; }

    /** The lane's ruler; nullptr until it exists. */
    SongRulerNode* ruler() const { return nullptr; }
    void didReceiveMemoryWarning() {}

private:
    bool followPlayhead_ = true;
};

} // namespace tonaro
