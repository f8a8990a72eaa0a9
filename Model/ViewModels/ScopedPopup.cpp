/*
 * Ties a popup to an object's lifetime: the destructor and move assignment both end in dismiss(),
 * and a move empties its source.
 */
#include "Model/ViewModels/ScopedPopup.h"

#include <utility>

namespace tonaro {

ScopedPopup::ScopedPopup(PopupPresenter& presenter, PopupPresenter::PopupPtr popup)
    : presenter_(&presenter), popup_(std::move(popup)) {}

ScopedPopup::~ScopedPopup() {
    dismiss();
}

ScopedPopup::ScopedPopup(ScopedPopup&& other) noexcept
    : presenter_(other.presenter_), popup_(std::exchange(other.popup_, nullptr)) {}

ScopedPopup& ScopedPopup::operator=(ScopedPopup&& other) noexcept {
    // Without this test, self-assignment would dismiss the popup it should keep.
    if (this == &other) return *this;
    dismiss();
    presenter_ = other.presenter_;
    popup_ = std::exchange(other.popup_, nullptr);
    return *this;
}

void ScopedPopup::dismiss() {
    // Emptied before the presenter is called, so a nested call finds nothing.
    PopupPresenter::PopupPtr popup = std::exchange(popup_, nullptr);
    if (!popup || !presenter_) return;
    try {
        presenter_->dismiss(popup);
    } catch (...) {
        // Dismissing runs while unwinding too: it never throws out of here.
    }
}

} // namespace tonaro
