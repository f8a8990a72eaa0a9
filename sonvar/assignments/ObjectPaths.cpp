#include "sonvar/assignments/ObjectPaths.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "sonvar/assignments/IPlugParametersDoc.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/DocumentSearches.h"

namespace Sonvar {

namespace {

std::atomic<bool> layersByIndex{false};

constexpr size_t kMaxAttributeName = 250;
constexpr std::string_view kRowTail = "@matrix/@row:";

// Text helpers

std::string narrow(const Brimvale::String& text) {
    Brimvale::String copy(text);
    const char* bytes = copy.text8();
    return bytes != nullptr ? bytes : "";
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string escapeName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '$')
            out += "$$";
        else if (c == '/')
            out += "$~";
        else
            out += c;
    }
    return out;
}

std::string unescapeSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '$' && i + 1 < segment.size() && (segment[i + 1] == '$' || segment[i + 1] == '~')) {
            out += segment[i + 1] == '$' ? '$' : '/';
            ++i;
        } else {
            out += segment[i];
        }
    }
    return out;
}

std::string_view skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    return text.substr(i);
}

/** A signed decimal number at the start (after white space); later text is ignored. */
bool readDecimal(std::string_view text, int32_t& out) {
    text = skipSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    const size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < int64_t(1) << 32) value = value * 10 + (text[i] - '0');
    }
    if (i == first) return false;
    value = negative ? -value : value;
    out = value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int32_t(value));
    return true;
}

/** A hexadecimal number at the start (after white space), wrapping at 32 bits. */
bool readHex(std::string_view text, uint32_t& out) {
    text = skipSpace(text);
    uint32_t value = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        value = value << 4 | digit;
    }
    if (i == 0) return false;
    out = value;
    return true;
}

/** "{w1-w2-w3-w4}" with four hexadecimal words. */
bool readBracedUID(std::string_view text, Brimvale::FUID& out) {
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    text = text.substr(1, text.size() - 2);
    uint32_t words[4] = {};
    for (int i = 0; i < 4; ++i) {
        const size_t dash = i < 3 ? text.find('-') : text.size();
        if (dash == std::string_view::npos || !readHex(text.substr(0, dash), words[i])) return false;
        text = dash < text.size() ? text.substr(dash + 1) : std::string_view();
    }
    out = Brimvale::FUID(words[0], words[1], words[2], words[3]);
    return true;
}

std::string bracedUID(const Brimvale::FUID& uid) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%08x-%08x-%08x}", uid.word1(), uid.word2(), uid.word3(), uid.word4());
    return text;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
    }
    return true;
}

/** The name equals the ASCII text, unit by unit. */
bool equalsAscii(const Brimvale::String& name, std::string_view ascii) {
    if (name.length() != int(ascii.size())) return false;
    if (name.isWide()) {
        const char16_t* units = name.text16();
        for (size_t i = 0; i < ascii.size(); ++i) {
            if (units[i] != char16_t(static_cast<unsigned char>(ascii[i]))) return false;
        }
        return true;
    }
    return ascii.empty() || std::string_view(name.text8(), ascii.size()) == ascii;
}

bool sameName(const Brimvale::String& a, const Brimvale::String& b) { return a.length() == b.length() && a.compare(b) == 0; }

/** Exact, case-sensitive; plain ASCII byte by byte, other text as strings. */
bool nameMatches(const Brimvale::String& name, std::string_view wanted) {
    if (isAscii(wanted)) return equalsAscii(name, wanted);
    const Brimvale::String text(std::string(wanted).c_str());
    return text.length() == name.length() && text.compare(name) == 0;
}

// Children by kind

/** One kind of child list: its count and its entries. */
struct ChildList {
    int32_t count = 0;
    std::function<IObjectDoc*(int32_t)> at;
};

ChildList genericChildren(IObjectDoc* doc) {
    return {doc->countChildren(), [doc](int32_t i) { return doc->getChild(i); }};
}

/** The n-th child, or with `name` the n-th among those named so; null when out of range. */
IObjectDoc* selectChild(const ChildList& list, std::string_view indexText) {
    const size_t colon = indexText.find(':');
    int32_t n = 0;
    if (!readDecimal(indexText.substr(0, colon), n) || n < 0 || n >= list.count) return nullptr;
    if (colon == std::string_view::npos) return list.at(n);
    const std::string_view name = indexText.substr(colon + 1);
    for (int32_t i = 0; i < list.count; ++i) {
        IObjectDoc* child = list.at(i);
        if (child != nullptr && nameMatches(child->getName(), name) && n-- == 0) return child;
    }
    return nullptr;
}

/** The child list of kind `Face` (count and entry members) of `doc`; empty when it is no `Face`. */
template <class Face, class Count, class At> ChildList childrenOf(IObjectDoc* doc, Count count, At at) {
    Face* face = docAs<Face>(doc);
    if (face == nullptr) return {};
    return {(face->*count)(), [face, at](int32_t i) -> IObjectDoc* { return (face->*at)(i); }};
}

/** The position of `doc` in the list by identity; -1 when absent. */
int32_t indexAmong(const ChildList& list, IObjectDoc* doc) {
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.at(i) == doc) return i;
    }
    return -1;
}

ModulationMatrixRowDoc* rowOf(IObjectDoc* doc) { return docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(doc); }

ModulationMatrixDoc* matrixOf(IObjectDoc* doc) { return docOfClass<ModulationMatrixDoc, IModulationMatrixDoc>(doc); }

IObjectDoc* parentOf(IObjectDoc* doc) { return doc->getParent(); }

// Printing

std::string indexed(const char* format, int32_t index) {
    char text[48];
    std::snprintf(text, sizeof text, format, index);
    return text;
}

std::string namedChildSegment(IObjectDoc* doc, IObjectDoc* parent) {
    const Brimvale::String& name = doc->getName();
    int32_t count = 0;
    for (int32_t i = 0; parent != nullptr && i < parent->countChildren(); ++i) {
        IObjectDoc* sibling = parent->getChild(i);
        if (sibling == doc) break;
        if (sibling != nullptr && sameName(sibling->getName(), name)) ++count;
    }
    return indexed("@%d:", count) + escapeName(narrow(name)) + "/";
}

/** The segment of `doc`, whose parent is `parent`. */
std::string segmentOf(IObjectDoc* doc, IObjectDoc* parent) {
    if (docAs<IModulationMatrixDoc>(doc) != nullptr) return "@matrix/";
    if (ModulationMatrixRowDoc* row = rowOf(doc); row != nullptr) {
        const int32_t index = row->matrix() != nullptr ? row->matrix()->indexOfRow(row) : -1;
        return indexed("@row:%d/", index);
    }
    if (docAs<IInstanceDoc>(doc) != nullptr) return "@inst/";
    if (docAs<IPlugParametersDoc>(doc) != nullptr) return "@plug/";
    if (docAs<IBankDoc>(doc) != nullptr) return "@bank/";
    if (docAs<ISlotDoc>(doc) != nullptr)
        return indexed("@slot:%d/", indexAmong(childrenOf<IInstanceDoc>(parent, &IInstanceDoc::getSlotCount, &IInstanceDoc::getSlot), doc));
    if (docAs<IBusDoc>(doc) != nullptr)
        return indexed("@bus:%d/", indexAmong(childrenOf<IModuleContainerDoc>(parent, &IModuleContainerDoc::getBusCount,
                                                                             &IModuleContainerDoc::getBus),
                                              doc));
    if (docAs<IProgramDoc>(doc) != nullptr)
        return indexed("@prg:%d/", indexAmong(childrenOf<IBankDoc>(parent, &IBankDoc::getProgramCount, &IBankDoc::getProgram), doc));
    if (docAs<ILayerDoc>(doc) != nullptr && printLayersByIndex())
        return indexed("@layer:%d/",
                       indexAmong(childrenOf<ILayerDoc>(parent, &ILayerDoc::getSubLayerCount, &ILayerDoc::getSubLayer), doc));
    return namedChildSegment(doc, parent);
}

bool isSameObject(IObjectDoc* a, IObjectDoc* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    return queryDoc<IObjectDoc>(a, IObjectDoc::iid) == queryDoc<IObjectDoc>(b, IObjectDoc::iid);
}

// Reading

/** What the reading has reached so far. */
struct PathReader {
    IObjectDoc* current;
    uint32_t* parameterId;
    Brimvale::FUID* classId;
    bool requireParameter;
};

enum class Step { kFail, kNext, kDone };

ILayerDoc* layerOf(IObjectDoc* doc) { return docAs<ILayerDoc>(doc); }

IObjectDoc* firstProgramUpwards(IObjectDoc* doc) {
    for (IObjectDoc* walk = doc; walk != nullptr; walk = parentOf(walk)) {
        if (docAs<IProgramDoc>(walk) != nullptr) return walk;
    }
    return nullptr;
}

int32_t parameterIdByKey(IObjectDoc* doc, std::string_view key, bool& found) {
    found = false;
    auto* proxy = docAs<IParameterProxy>(doc);
    ModuleController* controller = proxy != nullptr ? proxy->getModuleController() : nullptr;
    if (controller == nullptr || controller->parameterDefs() == nullptr) return 0;
    const std::string wanted(key);
    for (int32_t i = controller->parameterCount() - 1; i >= 0; --i) {
        const ParameterDef& def = controller->parameterDefs()[i];
        if (def.key != nullptr && strcasecmp(def.key, wanted.c_str()) == 0) {
            found = true;
            return def.id;
        }
    }
    return 0;
}

bool attributeMatches(IObjectDoc* doc, std::string_view segment) {
    // "@attr:" name "=" value
    if (segment.size() < 7) return false;
    const std::string_view body = segment.substr(6);
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos || equals > kMaxAttributeName) return false;
    const std::string name(body.substr(0, equals));
    const std::string_view value = body.substr(equals + 1);
    const Brimvale::String* current = doc->getAttribute(name.c_str());
    if (value.empty()) return current == nullptr || current->isEmpty();
    return current != nullptr && nameMatches(*current, value);
}

/** The class id of a "@type:" segment: braced words or a type name; zero when unknown. */
Brimvale::FUID typeSegmentClassId(std::string_view text) {
    Brimvale::FUID id;
    if (!text.empty() && text.front() == '{') {
        if (!readBracedUID(text, id)) return Brimvale::FUID();
        return id;
    }
    return classIdFromTypeName(std::string(text).c_str());
}

/** "@matrix/@row:" row "/@id:" id at the start of `rest`; false when it has another form or the
    row or id is out of range. */
bool readRowTail(std::string_view rest, uint32_t& id) {
    if (!startsWith(rest, kRowTail)) return false;
    std::string_view tail = rest.substr(kRowTail.size());
    const size_t slash = tail.find('/');
    int32_t row = 0;
    uint32_t rowParameter = 0;
    if (slash == std::string_view::npos || !readDecimal(tail.substr(0, slash), row)) return false;
    tail = tail.substr(slash + 1);
    if (!startsWith(tail, "@id:") || !readHex(tail.substr(4), rowParameter)) return false;
    if (row < 0 || row >= kMatrixRowLimit || rowParameter >= kMatrixRowParameterLimit) return false;
    id = kMatrixRowParameterMark | uint32_t(row) << 22 | rowParameter;
    return true;
}

/** Ends the reading with the current object and `id`. */
Step finish(PathReader& reader, uint32_t id) {
    if (reader.parameterId != nullptr) *reader.parameterId = id;
    return Step::kDone;
}

Step readTypeSegment(PathReader& reader, std::string_view segment, std::string_view& rest) {
    if (reader.classId == nullptr) return Step::kFail;
    const Brimvale::FUID id = typeSegmentClassId(segment.substr(6));
    if (!id.isValid()) return Step::kFail;
    *reader.classId = id;
    if (startsWith(rest, kRowTail)) {
        uint32_t parameter = 0;
        if (!readRowTail(rest, parameter)) return Step::kFail;
        return finish(reader, parameter);
    }
    return Step::kNext;
}

IObjectDoc* matrixRow(IObjectDoc* matrixDoc, std::string_view indexText) {
    ModulationMatrixDoc* matrix = matrixOf(matrixDoc);
    int32_t n = 0;
    if (matrix == nullptr || !readDecimal(indexText, n)) return nullptr;
    ModulationMatrixRowDoc* row = matrix->getOrCreateRow(n);
    return row != nullptr ? row->self() : nullptr;
}

/** Resolves one object segment from the current object; kFail leaves `reader.current` as it was. */
Step readSegment(PathReader& reader, const std::string& segment, std::string_view& rest) {
    IObjectDoc* doc = reader.current;
    if (doc == nullptr) return Step::kFail;
    const std::string_view s = segment;
    IObjectDoc* next = nullptr;
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}') {
        Brimvale::FUID uid;
        if (!readBracedUID(s, uid)) return Step::kFail;
        next = findDocByUID(uid, doc);
    } else if (startsWith(s, "@id:")) {
        uint32_t id = 0;
        if (!readHex(s.substr(4), id)) return Step::kFail;
        return finish(reader, id);
    } else if (startsWith(s, "@par:")) {
        // The key runs to the end of the path.
        const std::string key = std::string(s.substr(5)) + (rest.data() != nullptr && !rest.empty() ? "/" + std::string(rest) : "");
        bool found = false;
        const int32_t id = parameterIdByKey(doc, key, found);
        if (!found) return Step::kFail;
        return finish(reader, uint32_t(id));
    } else if (s == "@inst") {
        next = docAs<IInstanceDoc>(doc) != nullptr ? doc : nullptr;
    } else if (s == "@plug") {
        next = docAs<IPlugParametersDoc>(doc) != nullptr ? doc : nullptr;
    } else if (s == "@bank") {
        auto* instance = docAs<IInstanceDoc>(doc);
        next = instance != nullptr ? instance->getBank() : nullptr;
    } else if (s == "@slot") {
        next = docAs<ISlotDoc>(doc) != nullptr ? doc : nullptr;
    } else if (startsWith(s, "@slot:")) {
        next = selectChild(childrenOf<IInstanceDoc>(doc, &IInstanceDoc::getSlotCount, &IInstanceDoc::getSlot), s.substr(6));
    } else if (s == "@prg") {
        auto* slot = docAs<ISlotDoc>(doc);
        next = slot != nullptr ? slot->getProgram() : firstProgramUpwards(doc);
    } else if (startsWith(s, "@prg:")) {
        next = selectChild(childrenOf<IBankDoc>(doc, &IBankDoc::getProgramCount, &IBankDoc::getProgram), s.substr(5));
    } else if (startsWith(s, "@layer:")) {
        next = selectChild(childrenOf<ILayerDoc>(doc, &ILayerDoc::getSubLayerCount, &ILayerDoc::getSubLayer), s.substr(7));
    } else if (startsWith(s, "@zone:")) {
        next = selectChild(childrenOf<ILayerDoc>(doc, &ILayerDoc::getZoneCount, &ILayerDoc::getZone), s.substr(6));
    } else if (startsWith(s, "@bus:")) {
        next = selectChild(childrenOf<IModuleContainerDoc>(doc, &IModuleContainerDoc::getBusCount, &IModuleContainerDoc::getBus),
                           s.substr(5));
    } else if (s == "@matrix") {
        auto* zone = docAs<IZoneDoc>(doc);
        ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
        next = matrix != nullptr ? matrix->self() : nullptr;
    } else if (startsWith(s, "@row:")) {
        next = matrixRow(doc, s.substr(5));
    } else if (startsWith(s, "@type:")) {
        return readTypeSegment(reader, s, rest);
    } else if (startsWith(s, "@attr:")) {
        if (!attributeMatches(doc, s)) return Step::kFail;
        return Step::kNext;
    } else if (!s.empty() && s.front() == '@') {
        next = selectChild(genericChildren(doc), s.substr(1));
    } else {
        return Step::kFail;
    }
    if (next == nullptr) return Step::kFail;
    reader.current = next;
    return Step::kNext;
}

// Scope walk

using Visit = const std::function<bool(IObjectDoc*)>&;

IObjectDoc* walkContainer(IObjectDoc* doc, uint32_t flags, Visit visit) {
    if (visit(doc)) return doc;
    auto* container = docAs<IModuleContainerDoc>(doc);
    if (container == nullptr) return nullptr;
    if ((flags & kScopeMidiModules) != 0) {
        for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
            if (IObjectDoc* module = container->getMidiModule(i); module != nullptr && visit(module)) return module;
        }
    }
    if ((flags & kScopeBuses) == 0) return nullptr;
    for (int32_t i = 0; i < container->getBusCount(); ++i) {
        IBusDoc* bus = container->getBus(i);
        if (bus == nullptr) continue;
        if (visit(bus)) return bus;
        for (int32_t k = 0; (flags & kScopeInserts) != 0 && k < bus->getInsertCount(); ++k) {
            if (IObjectDoc* insert = bus->getInsert(k); insert != nullptr && visit(insert)) return insert;
        }
    }
    return nullptr;
}

IObjectDoc* walkMatrix(ModulationMatrixDoc& matrix, uint32_t flags, Visit visit) {
    if (visit(matrix.self())) return matrix.self();
    for (int32_t i = 0; (flags & kScopeMatrixRows) != 0 && i < matrix.getRowCount(); ++i) {
        if (IObjectDoc* row = matrix.getRow(i)->self(); !matrix.isRowEmpty(i) && visit(row)) return row;
    }
    return nullptr;
}

IObjectDoc* walkZone(IObjectDoc* zoneDoc, uint32_t flags, Visit visit) {
    if (visit(zoneDoc)) return zoneDoc;
    auto* zone = docAs<IZoneDoc>(zoneDoc);
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    if (matrix == nullptr || (flags & kScopeMatrix) == 0) return nullptr;
    return walkMatrix(*matrix, flags, visit);
}

IObjectDoc* walkLayer(IObjectDoc* doc, uint32_t flags, Visit visit, bool subLayers = true) {
    if (IObjectDoc* found = walkContainer(doc, flags, visit); found != nullptr) return found;
    ILayerDoc* layer = layerOf(doc);
    if (layer == nullptr) return nullptr;
    if ((flags & kScopeSubLayers) != 0 && subLayers) {
        const bool deeper = (flags & kScopeOneSubLayerLevel) == 0;
        for (int32_t i = 0; i < layer->getSubLayerCount(); ++i) {
            if (IObjectDoc* found = walkLayer(layer->getSubLayer(i), flags, visit, deeper); found != nullptr) return found;
        }
    }
    if ((flags & kScopeZones) != 0) {
        for (int32_t i = 0; i < layer->getZoneCount(); ++i) {
            if (IObjectDoc* found = walkZone(layer->getZone(i), flags, visit); found != nullptr) return found;
        }
    }
    return nullptr;
}

IObjectDoc* walkSlot(ISlotDoc* slot, uint32_t flags, Visit visit, bool withProgram) {
    if (IObjectDoc* found = walkContainer(slot, flags, visit); found != nullptr) return found;
    if (withProgram && (flags & kScopeSlotProgram) != 0 && slot->getProgram() != nullptr)
        return walkLayer(slot->getProgram(), flags, visit);
    return nullptr;
}

IObjectDoc* walkBank(IBankDoc* bank, uint32_t flags, Visit visit) {
    for (int32_t i = 0; i < bank->getProgramCount(); ++i) {
        if (IObjectDoc* found = walkLayer(bank->getProgram(i), flags, visit); found != nullptr) return found;
    }
    return nullptr;
}

IObjectDoc* walkInstance(IInstanceDoc* instance, uint32_t flags, Visit visit) {
    if (IObjectDoc* found = walkContainer(instance, flags, visit); found != nullptr) return found;
    const bool bankPrograms = (flags & kScopeBankPrograms) != 0;
    for (int32_t i = 0; (flags & kScopeSlots) != 0 && i < instance->getSlotCount(); ++i) {
        if (IObjectDoc* found = walkSlot(instance->getSlot(i), flags, visit, !bankPrograms); found != nullptr) return found;
    }
    if (bankPrograms && instance->getBank() != nullptr) return walkBank(instance->getBank(), flags, visit);
    return nullptr;
}

} // namespace

IObjectDoc* pathParent(IObjectDoc* doc) { return doc != nullptr ? parentOf(doc) : nullptr; }

IObjectDoc* parseRelativeObjectPath(std::string_view path, IObjectDoc* from) {
    IObjectDoc* walk = from;
    while (startsWith(path, "../")) {
        path.remove_prefix(3);
        if (walk == nullptr) return nullptr;
        walk = pathParent(walk);
    }
    if (walk == nullptr) return nullptr;
    return parseObjectPath(path, walk, nullptr, false);
}

bool printLayersByIndex() { return layersByIndex.load(std::memory_order_relaxed); }
void setPrintLayersByIndex(bool byIndex) { layersByIndex.store(byIndex, std::memory_order_relaxed); }

Brimvale::String printObjectPath(IObjectDoc* object, uint32_t parameterId, ObjectPathMode mode, IObjectDoc* stopObject,
                                 const int32_t* parentLevel) {
    if (object == nullptr) return Brimvale::String();
    std::string tail;
    if (parameterId != kNoParameterId) {
        char id[16];
        std::snprintf(id, sizeof id, "@id:%x", parameterId);
        tail = id;
    }
    if (parentLevel != nullptr && *parentLevel > 0) {
        tail = "@type:" + bracedUID(getProcessorClassId(object)) + "/" + tail;
        for (int32_t level = 0; level < *parentLevel && parentOf(object) != nullptr; ++level) object = parentOf(object);
    }
    std::string path;
    for (IObjectDoc* walk = object; walk != nullptr;) {
        if (mode == kPathBelowStop && isSameObject(walk, stopObject)) break;
        IObjectDoc* parent = walk->getParent();
        path.insert(0, segmentOf(walk, parent));
        walk = parent;
    }
    return Brimvale::String((path + tail).c_str());
}

IObjectDoc* parseObjectPath(std::string_view path, IObjectDoc* start, uint32_t* outParameterId, bool requireParameter,
                            Brimvale::FUID* outClassId) {
    PathReader reader{start, outParameterId, outClassId, requireParameter};
    std::string_view rest = path;
    // One segment at a time; each starts from the object the previous one reached.
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        if (slash == 0) slash = std::string_view::npos; // a leading '/' makes one (failing) segment
        const std::string segment = unescapeSegment(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        const Step step = readSegment(reader, segment, rest);
        if (step == Step::kFail) return nullptr;
        if (step == Step::kDone) return reader.current;
    }
    if (requireParameter) return nullptr;
    return reader.current;
}

IObjectDoc* parseObjectPath(const Brimvale::String& path, IObjectDoc* start, uint32_t* outParameterId,
                            bool requireParameter, Brimvale::FUID* outClassId) {
    const std::string text = narrow(path);
    return parseObjectPath(std::string_view(text), start, outParameterId, requireParameter, outClassId);
}

IObjectDoc* walkScope(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) {
    if (root == nullptr) return nullptr;
    if (docAs<IZoneDoc>(root) != nullptr) return walkZone(root, flags, visit);
    if (ModulationMatrixDoc* matrix = matrixOf(root); matrix != nullptr) return walkMatrix(*matrix, flags, visit);
    if (docAs<ILayerDoc>(root) != nullptr) return walkLayer(root, flags, visit);
    if (auto* instance = docAs<IInstanceDoc>(root); instance != nullptr) return walkInstance(instance, flags, visit);
    if (auto* slot = docAs<ISlotDoc>(root); slot != nullptr) return walkSlot(slot, flags, visit, true);
    if (auto* bus = docAs<IBusDoc>(root); bus != nullptr) {
        if (visit(root)) return root;
        for (int32_t k = 0; (flags & kScopeInserts) != 0 && k < bus->getInsertCount(); ++k) {
            if (IObjectDoc* insert = bus->getInsert(k); insert != nullptr && visit(insert)) return insert;
        }
        return nullptr;
    }
    if (docAs<IModuleContainerDoc>(root) != nullptr) return walkContainer(root, flags, visit);
    if (auto* bank = docAs<IBankDoc>(root); bank != nullptr) {
        if (visit(root)) return root;
        return walkBank(bank, flags, visit);
    }
    return visit(root) ? root : nullptr;
}

IObjectDoc* findFirstInScope(IObjectDoc* root, const Brimvale::FUID& classId, uint32_t flags) {
    if (!classId.isValid()) return nullptr;
    return walkScope(root, flags, [&classId](IObjectDoc* doc) { return getProcessorClassId(doc) == classId; });
}

} // namespace Sonvar
