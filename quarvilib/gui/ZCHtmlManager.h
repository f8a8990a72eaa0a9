#pragma once
// The HTML panels of a GUI, in the smallest form the algorithm shows and hides them with.

namespace qrQuarviV12_6_0_140 {

/** Holds no pages yet: showing and hiding only count. */
class ZCHtmlManager {
public:
    virtual ~ZCHtmlManager() = default;
    virtual void ShowAllHTMLs() { ++fShown; }
    virtual void HideAllHTMLs() { ++fHidden; }
    int Shown() const { return fShown; }
    int Hidden() const { return fHidden; }

private:
    int fShown = 0;
    int fHidden = 0;
};

} // namespace qrQuarviV12_6_0_140
