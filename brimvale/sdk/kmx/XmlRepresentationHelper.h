#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host's description of a remote: 8-bit terminated texts; an empty host means none. */
struct RepresentationInfo {
    char vendor[64] = {};
    char name[64] = {};
    char version[64] = {};
    char host[64] = {};
};

/** Writes a controller's remote representation ("kmxXML"): pages of cells, each with a layer
    bound to a parameter. Construction writes the head, destruction closes what is open and
    writes the tail. Calls that break the nesting write nothing and answer false. Texts are
    written UTF-8 with the characters XML reserves escaped; lines end with a carriage return. */
class XmlRepresentationHelper {
public:
    enum LayerType : int32_t { kKnob, kPressedKnob, kSwitchKnob, kSwitch, kLed, kLink, kDisplay, kFader };
    static constexpr int32_t kNoUnit = -1;
    static constexpr const char* kPushIncLooped = "pushIncLooped";
    static constexpr const char* kSystemId = "http://dtd.brimvale.example/remote/KMX-Remote-1.1.dtd";

    /** Keeps a reference to `stream` and writes the head. */
    XmlRepresentationHelper(const RepresentationInfo& info, const char* companyName, const char* pluginName,
                            const uint8_t classId[16], IBStream* stream);
    virtual ~XmlRepresentationHelper();
    XmlRepresentationHelper(const XmlRepresentationHelper&) = delete;
    XmlRepresentationHelper& operator=(const XmlRepresentationHelper&) = delete;

    bool startPage(const char* name, int32_t unitId = kNoUnit);
    bool endPage();
    bool startCell();
    bool endCell();
    /** `function` and `style` may be null; a self-closed layer leaves the writer in the cell. */
    bool startLayer(int32_t typeIndex, ParamId parameterId, const char* function, const char* style,
                    bool selfClosing);
    bool endLayer();
    /** A cell holding one self-closed layer. */
    bool addCellWithLayer(int32_t typeIndex, ParamId parameterId, const char* function, const char* style);
    /** A cell with a self-closed layer typed after the parameter (LED, switch or knob). */
    bool addCellWithParameterLayer(const ParameterInfo& info, const char* function);
    /** A cell with a layer holding the title display of the parameter's names. */
    bool addCellWithTitledLayer(const ParameterInfo& info, const char* function);
    /** The title, a short form of at most 8 and one of at most 4 characters, inside an open layer. */
    bool writeTitleDisplay(const ParameterInfo& info);

    int32_t level() const { return level_; }

private:
    enum Level : int32_t { kInRepresentation, kInPage, kInCell, kInLayer, kInTitleDisplay, kAtName };
    using Attribute = std::pair<std::string_view, std::string_view>;

    /** Moves to `target` when the level is next to it. */
    bool enter(int32_t target);
    void writeTag(std::string_view name, std::initializer_list<Attribute> attributes, const char* close);
    void writeLine(std::string_view text);
    void write(std::string_view text);
    /** The text with the reserved characters, tab and line breaks as references; other
        control characters and bytes that are not a character XML 1.0 allows are dropped,
        so the document stays well-formed whatever the host's texts hold. */
    void writeEscaped(std::string_view text);
    void writeHead(const RepresentationInfo& info, const char* companyName, const char* pluginName,
                   const uint8_t classId[16]);
    void writeName(const std::u16string& text);
    static int32_t layerTypeFor(const ParameterInfo& info, const char*& style);

    IBStream* stream_; // one reference
    int32_t level_ = kInRepresentation;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
