#pragma once

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro {

/** Holds a popup that a job shows while it works (progress, "please wait") and dismisses it
    when it goes, however the job ends: done, cancelled or thrown out of. Move-only; moving
    hands the duty on, so a job that finishes elsewhere can take the popup along. */
class ScopedPopup final {
public:
    ScopedPopup() = default;
    /** Takes the popup the presenter showed; a null popup holds nothing. */
    ScopedPopup(PopupPresenter& presenter, PopupPresenter::PopupPtr popup);
    ~ScopedPopup();
    ScopedPopup(ScopedPopup&& other) noexcept;
    ScopedPopup& operator=(ScopedPopup&& other) noexcept;
    ScopedPopup(const ScopedPopup&) = delete;
    ScopedPopup& operator=(const ScopedPopup&) = delete;

    /** Dismisses the popup now, if one is held; later calls do nothing. */
    void dismiss();

    const PopupPresenter::PopupPtr& get() const { return popup_; }
    PopupPresenter::Popup* operator->() const { return popup_.get(); }
    explicit operator bool() const { return popup_ != nullptr; }

private:
    PopupPresenter* presenter_ = nullptr;
    PopupPresenter::PopupPtr popup_;
};

} // namespace tonaro
