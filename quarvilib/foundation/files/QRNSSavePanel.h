#pragma once
// The panel a save dialog would show. This platform has no file browser, so a panel only
// carries the folder it starts at.

#include <string>

namespace qrQuarviV12_6_0_140 {

class QRNSSavePanel {
public:
    explicit QRNSSavePanel(std::string directory = {}) : directory_(std::move(directory)) {}

    static const char* className() { return "QRNSSavePanel"; }
    /** The folder the panel starts at; empty: none set. */
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};

} // namespace qrQuarviV12_6_0_140
