/*
 * Builds an SVG element tree below a given root while the base engine walks a graphics stream.
 * Begin records push an element onto m_ElementStack, drawing records append to the one on top, and
 * end records pop it, removing it again if it got no children. Texts and shapes take their content
 * from the latest data record of their purpose, and sizes and font from the base engine's state.
 * While no stream is open the handlers add nothing and answer 0. LaunchHelpFile stands apart: it
 * opens a PDF from a bundle's resources folder.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/SystemUI.h"
#include "quarvilib/controls/gs/GraphicStreamTexts.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ResContainerPaths.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr const char* kSVGNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char* kImageFolder = "Contents/Resources/PNG_";
constexpr int kStrokeWidthDecimals = 5;
constexpr std::int32_t kNoImage = -1;

std::string Pixels(std::int32_t n) { return std::to_string(n) + "px"; }

/** The SVG element of a vertex method, or null for one SVG cannot show. */
const char* ShapeOfMethod(SGSGraphicStreamCommandAsType method) {
    switch (method) {
    case Tag::kPolygon: return "polygon";
    case Tag::kStraightLines:
    case Tag::kLineStrip:
    case Tag::kTriangleStrip: return "polyline";
    // A null makes DrawVertices leave the whole shape out.
    default: return nullptr;
    }
}

/** Anchor and x of a horizontal alignment in a frame of width w (no x: INT32_MIN). */
std::pair<const char*, std::int32_t> HorizontalPlacement(SGSGraphicStreamCommandAsType align, std::int32_t w) {
    // INT32_MIN marks a missing x because 0 can be a real one: centring in a frame of width 1
    // gives 1 / 2 = 0.
    switch (align) {
    case Tag::kHCenter: return {"middle", w / 2};
    case Tag::kRight: return {"end", w};
    default: return {"start", INT32_MIN};
    }
}

std::pair<const char*, std::int32_t> VerticalPlacement(SGSGraphicStreamCommandAsType align, std::int32_t h) {
    switch (align) {
    case Tag::kTop: return {"hanging", INT32_MIN};
    case Tag::kVCenter: return {"middle", h / 2};
    case Tag::kBottom: return {"bottom", h};
    default: return {"middle", INT32_MIN};
    }
}

/** Translation and sign of one axis: mirrored axes move by their extent. */
std::pair<std::int32_t, int> AxisFlip(float scale, std::int32_t logical, std::int32_t frame) {
    // The second test catches NaN, which counts as not mirrored. Only the sign of the scale is
    // used; without a logical size the frame's extent is the distance to move.
    if (scale >= 0 || scale != scale) return {0, 1};
    return {logical != 0 ? logical : frame, -1};
}

} // namespace

// The root may be null: BeginStream then opens nothing, and the records after it are passed over.
ZCGraphicStreamToSVG::ZCGraphicStreamToSVG(XML::CXMLElement* root) : m_pRootElement(root) {}

void ZCGraphicStreamToSVG::NextID(ZCFixedStringBase& out) {
    // Eight hexadecimal digits and the terminator; 255 gives 000000FF.
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%08X", m_NextID++);
    out << digits;
}

std::int32_t ZCGraphicStreamToSVG::FrameWidth() const { return GetFrameStack().back().frame.rect.w; }
std::int32_t ZCGraphicStreamToSVG::FrameHeight() const { return GetFrameStack().back().frame.rect.h; }

XML::CXMLElement* ZCGraphicStreamToSVG::AppendToTop(const char* name) {
    // Needs an element on the stack. The pointer stays owned here until the parent has taken it,
    // so a push_back that throws does not leak it.
    auto element = std::make_unique<XML::CXMLElement>(name, "");
    m_ElementStack.back()->push_back(element.get());
    return element.release(); // the tree owns it now
}

void ZCGraphicStreamToSVG::PopElement() {
    if (m_ElementStack.empty()) return;
    XML::CXMLElement* element = m_ElementStack.back();
    m_ElementStack.pop_back();
    // The outermost element stays even when empty, since it is the caller's root. A nested one
    // stays only if something was appended to it; attributes alone do not count.
    if (m_ElementStack.empty() || !element->GetSubElements().empty()) return;
    auto& siblings = m_ElementStack.back()->GetSubElements();
    if (const auto found = std::find(siblings.begin(), siblings.end(), element); found != siblings.end()) {
        // Taken out of the parent's list before it is deleted, so that the list does not keep a
        // dangling pointer.
        siblings.erase(found);
        delete element;
    }
}

int ZCGraphicStreamToSVG::BeginStream(const SGSStream& record) {
    // The outermost stream fills the caller's root, whatever its name was; a nested one gets an
    // element of its own.
    XML::CXMLElement* svg = m_ElementStack.empty() ? m_pRootElement : AppendToTop("svg");
    if (!svg) return 0;
    svg->SetName("svg");
    svg->AddAttrib("xmlns", kSVGNamespace);
    svg->AddAttrib("xmlns:xlink", kXLinkNamespace);
    svg->AddAttrib("version", "1.1");
    svg->AddAttrib("width", Pixels(record.rect.w).c_str());
    svg->AddAttrib("height", Pixels(record.rect.h).c_str());
    m_ElementStack.push_back(svg);
    return 0;
}

int ZCGraphicStreamToSVG::EndStream(const SGSCommandHeader&) {
    PopElement();
    return 0;
}

int ZCGraphicStreamToSVG::BeginFrame(const SGSFrame& record) {
    if (m_ElementStack.empty()) return 0;
    XML::CXMLElement* group = AppendToTop("g");
    // The translation lets everything inside the group use coordinates that start at the frame's
    // corner.
    const std::string translate = "translate(" + std::to_string(record.rect.x) + ", " + std::to_string(record.rect.y) + ")";
    group->AddAttrib("transform", translate.c_str());
    group->AddAttrib("width", record.rect.w);
    group->AddAttrib("height", record.rect.h);
    m_ElementStack.push_back(group);
    return 0;
}

int ZCGraphicStreamToSVG::EndFrame(const SGSCommandHeader&) {
    PopElement();
    return 0;
}

int ZCGraphicStreamToSVG::RotateFrame(const SGSFrameRotate& record) {
    if (m_ElementStack.empty()) return 0;
    // Not pushed, so the records that follow become its siblings, not its children. It counts as a
    // child of the frame, which is therefore kept by PopElement.
    XML::CXMLElement* rotation = AppendToTop("rf");
    rotation->AddAttrib("angleDegrees", record.angleDegrees);
    rotation->AddAttrib("xOffset", record.xOffset);
    rotation->AddAttrib("yOffset", record.yOffset);
    return 0;
}

int ZCGraphicStreamToSVG::DrawPNG(const SGSDrawPNG& record) {
    if (record.ResID == kNoImage || m_ElementStack.empty()) return 0;
    XML::CXMLElement* image = AppendToTop("image");
    image->AddAttrib("width", FrameWidth());
    image->AddAttrib("height", FrameHeight());
    // A relative name, such as 12.png for resource 12, which is resolved against the xml:base that
    // ResourcesBaseURL sets on the outermost element.
    image->AddAttrib("href", (std::to_string(record.ResID) + ".png").c_str());
    return 0;
}

int ZCGraphicStreamToSVG::DrawTheText(const SGSDrawText& record) {
    const SGSData* data = GetLatestDataOfPurpose(Tag::kText);
    if (!data || m_ElementStack.empty()) return 0;
    const auto* bytes = static_cast<const char*>(DataElementsOf(*data));
    XML::CXMLElement* text = AppendToTop("text");
    // Copied by length, so the characters need no terminator. A record without elements gives an
    // empty text element.
    text->SetText(bytes ? std::string(bytes, std::size_t(DataLengthOf(*data))) : std::string());
    const SGSFont& font = GetFont();
    text->AddAttrib("font-family", font.name);
    text->AddAttrib("font-size", font.size);
    const auto [anchor, x] = HorizontalPlacement(record.h_align, FrameWidth());
    const auto [baseline, y] = VerticalPlacement(record.v_align, FrameHeight());
    if (x != INT32_MIN) text->AddAttrib("x", x);
    if (y != INT32_MIN) text->AddAttrib("y", y);
    const std::string style = std::string("text-anchor: ") + anchor + ";" + "dominant-baseline: " + baseline + ";";
    text->AddAttrib("style", style.c_str());
    ZCFixedString<15> fill;
    text->AddAttrib("fill", SGSRGBAColorToHTMLColor(font.color, fill));
    return 0;
}

int ZCGraphicStreamToSVG::DrawVertices(const SGSDrawVertices& record) {
    const SGSData* points = GetLatestDataOfPurpose(Tag::kPoint2D);
    const char* shapeName = ShapeOfMethod(record.method);
    // Tested before anything is appended, so a record that cannot be shown leaves no empty svg
    // element behind.
    if (!points || points->num_elements == 0 || !shapeName || m_ElementStack.empty()) return 0;
    XML::CXMLElement* svg = AppendToTop("svg");
    svg->AddAttrib("width", FrameWidth());
    svg->AddAttrib("height", FrameHeight());
    // A viewBox with a zero side would turn off rendering of the element, so without a logical
    // size the points count in frame units.
    if (record.logical_size.w != 0 && record.logical_size.h != 0) {
        const std::string box = "0 0 " + std::to_string(record.logical_size.w) + " " + std::to_string(record.logical_size.h);
        svg->AddAttrib("viewBox", box.c_str());
    }
    // Lets both axes stretch on their own: a logical size of 100 by 100 in a frame of 200 by 50 is
    // scaled by 2 and by 0.5.
    svg->AddAttrib("preserveAspectRatio", "none");

    auto group = std::make_unique<XML::CXMLElement>("g", "");
    const auto [dx, sx] = AxisFlip(record.scale.h, record.logical_size.w, FrameWidth());
    const auto [dy, sy] = AxisFlip(record.scale.v, record.logical_size.h, FrameHeight());
    // SVG applies the right-hand operation first: points are mirrored, then moved back into view.
    // With a negative horizontal scale and a logical width of 200, x = 30 becomes -30 and then
    // 170.
    const std::string transform = "translate(" + std::to_string(dx) + ", " + std::to_string(dy) + ") scale(" +
                                  std::to_string(sx) + ", " + std::to_string(sy) + ")";
    group->AddAttrib("transform", transform.c_str());

    auto shape = std::make_unique<XML::CXMLElement>(shapeName, "");
    std::string pointText;
    shape->AddAttrib("points", SGSDataToText(*points, " ", pointText));
    ZCFixedString<15> stroke;
    shape->AddAttrib("stroke", SGSRGBAColorToHTMLColor(record.draw_color, stroke));
    char width[64];
    // A width of 1.5 gives 1.50000px. Even the largest float, with 39 digits before the point,
    // needs only 49 characters with sign, unit and terminator.
    std::snprintf(width, sizeof(width), "%.*fpx", kStrokeWidthDecimals, double(record.stroke_width));
    shape->AddAttrib("stroke-width", width);
    shape->AddAttrib("stroke-pattern", int(record.stroke_pattern));
    // Keeps the stroke at the record's width although the viewBox may stretch the points.
    shape->AddAttrib("vector-effect", "non-scaling-stroke");

    // Each pointer is released only after its parent has taken it. The svg element is in the tree
    // already, so just these two need guarding until then.
    group->push_back(shape.get());
    shape.release();
    svg->push_back(group.get());
    group.release();
    return 0;
}

int ZCGraphicStreamToSVG::ResourcesBaseURL(const SGSData& record) {
    if (m_ElementStack.empty()) return 0; // no outermost element yet to carry the base
    ZCFixedString<kMaxPathLength> path;
    AppendRecordCharacters(record, path);
    m_ResourcesPath = FM::ZCStPath(path.c_str());
    m_ResourcesPath.Append(kImageFolder);
    // The closing slash matters: without it a relative image name would replace the last folder of
    // the path instead of being added to it.
    const std::string base = std::string("file://") + m_ResourcesPath.c_str() + "/";
    // Set on the outermost element, so it holds for images in every frame, whichever frame the
    // record came in.
    m_ElementStack.front()->AddAttrib("xml:base", base.c_str());
    return 0;
}

int ZCGraphicStreamToSVG::Remark(const SGSData& record) {
    if (!m_EmitRemarks || m_ElementStack.empty()) return 0;
    const auto* bytes = static_cast<const char*>(DataElementsOf(record));
    // The desc element counts as a child, so a frame that holds only a remark is kept when remarks
    // are on.
    AppendToTop("desc")->SetText(bytes ? std::string(bytes, std::size_t(DataLengthOf(record))) : std::string());
    return 0;
}

int LaunchHelpFile(const FM::ZCStPath& folder, const char* fileName) {
    // A missing name, resources folder or file all give eFMFileNotFound; eGenericErr is left for a
    // file that exists but could not be opened.
    if (fileName == nullptr || *fileName == '\0') return eFMFileNotFound;
    FM::ZCStPath resources;
    if (GetResourcesFolderPathFromBundlePath(folder, resources) != 0) return eFMFileNotFound;
    // The name is expected without its ending: guide leads to guide.pdf.
    const FM::ZCStPath manual(resources, (std::string(fileName) + ".pdf").c_str());
    if (!manual.IsFile()) return eFMFileNotFound;
    return platform::openExternally(manual.c_str()) ? 0 : eGenericErr;
}

} // namespace qrQuarviV12_6_0_140::qrGS
