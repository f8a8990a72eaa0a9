#pragma once
// An SVG 1.1 document built from a graphics stream.

#include <cstdint>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Turns streams into nested svg elements, frames into g elements, images, texts and vertex
    shapes into their SVG elements under the root element given (which becomes the outermost
    svg element). Empty groups are dropped. One converter per document. */
class ZCGraphicStreamToSVG final : public ZCGraphicStreamEngineBase {
public:
    /** The root is not owned and not changed before the first stream header. */
    explicit ZCGraphicStreamToSVG(XML::CXMLElement* root);

    /** Appends the next identifier as eight upper-case hex digits. */
    void NextID(ZCFixedStringBase& out);

    bool m_EmitRemarks = true;

protected:
    int BeginStream(const SGSStream& record) override;
    int EndStream(const SGSCommandHeader& record) override;
    int BeginFrame(const SGSFrame& record) override;
    int EndFrame(const SGSCommandHeader& record) override;
    int RotateFrame(const SGSFrameRotate& record) override;
    int DrawOldStyle(const SGSOldStyleDraw&) override { return 0; }
    int DrawPNG(const SGSDrawPNG& record) override;
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips&) override { return 0; }
    int DrawTheText(const SGSDrawText& record) override;
    int DrawOval(const SGSDrawOval&) override { return 0; }
    int DrawVertices(const SGSDrawVertices& record) override;
    int ClipVertices(const SGSDrawVertices&) override { return 0; }
    int ClipRect(const SGSClipRect&) override { return 0; }
    int ClipMultipleRects(const SGSClipMultipleRects&) override { return 0; }
    int ResourcesBaseURL(const SGSData& record) override;
    int Remark(const SGSData& record) override;

private:
    /** Appends a new element to the top element and answers it (owned by the tree). */
    XML::CXMLElement* AppendToTop(const char* name);
    /** Pops the top element; an empty one is removed from its parent. */
    void PopElement();
    std::int32_t FrameWidth() const;
    std::int32_t FrameHeight() const;

    XML::CXMLElement* m_pRootElement; // not owned
    std::vector<XML::CXMLElement*> m_ElementStack; // owned by the tree
    FM::ZCStPath m_ResourcesPath;
    std::uint32_t m_NextID = 0xAAAAAAAA;
};

/** The help command's file opener: hands the bundle's "<fileName>.pdf" (in its resources
    folder) to the system's viewer; 0 once handed on, -1002 (eFMFileNotFound) when the bundle
    has no such file, another error when no viewer could be started. Main thread. */
int LaunchHelpFile(const FM::ZCStPath& folder, const char* fileName);

} // namespace qrQuarviV12_6_0_140::qrGS
