#pragma once
// The skins of a standard GUI: looks described by "Skin" resources, each naming a father skin
// and stating only what differs; the GUI's own description is the skin "Default" at the root.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
class ZCGUIControl;
struct ZCResKey;
namespace XML {
class CXMLElement;
}

/** Owns every skin's control list but the default one (the GUI's own) and the controls made
    for skins. Father chains are walked with a visited set: a chain that comes back to a skin
    already seen ends there with a log line. */
class ZCSkinsData {
public:
    using ControlList = std::vector<ZCGUIControl*>;
    using Name = ZCFixedString<31>;

    struct ZCSkinDetails {
        Name name;
        Name fatherName;
        const XML::CXMLElement* element = nullptr; // in a document the skins data keeps
        ZURect<short> viewRect{};                   // all zero: none of its own
        ControlList* controls = nullptr;            // the skin's list
        std::unique_ptr<ControlList> ownedControls; // null for the default skin
        bool hideControls = false;
    };

    explicit ZCSkinsData(CStandardGUI_X& gui);
    ~ZCSkinsData();
    ZCSkinsData(const ZCSkinsData&) = delete;
    ZCSkinsData& operator=(const ZCSkinsData&) = delete;

    /** Reads every skin of the GUI's "Skin" resources; adds "Default" (the GUI's own description,
        view rectangle and list) when some skin was read and none has that name. The skins point
        into the loaded resource trees, which the GUI keeps until it is disposed. The last
        resource operation's code. */
    int InitSkins(const ZCResKey& guiKey, const ZURect<short>& viewRect, ControlList& guiControls);
    /** Reads the skins of one document ("/Skins/Skin"); the skins data keeps the document. */
    void AddSkinsFromDocument(std::unique_ptr<XML::CXMLElement> document, const ControlList& guiControls);
    /** The default skin over the GUI's own description (the caller keeps it alive). */
    void AddDefaultSkin(const XML::CXMLElement* description, const ZURect<short>& viewRect, ControlList& guiControls);

    ZCSkinDetails* FindSkinDetailsByName(const char* name);
    const XML::CXMLElement* GetSkinXML(const char* name);
    Name GetSkinFatherName(const char* name);
    /** 0, or eGUISkinNotFound when neither the skin nor an ancestor has a rectangle. */
    int GetSkinViewRect(const char* name, ZURect<short>& out);
    /** The skin's element, then its ancestors' up to the oldest; 0 or eGUISkinNotFound. */
    int GetSkinXMLHierarchy(const char* name, std::vector<const XML::CXMLElement*>& out);
    std::size_t GetNumSkins() const { return fDetails.size(); }
    bool ControlExists(const char* name, const char* classType) const;
    static void ReplaceControlbyName(ControlList& list, const char* name, ZCGUIControl* control);
    /** A control of a new name or class is made for the skin and replaces its namesakes there. */
    void AddSingleControllerToSkin(const XML::CXMLElement& element, ControlList& list);
    void addControl(ZCGUIControl* control) { fAllControls.push_back(control); }

    const Name& GetAppliedSkinName() const { return fAppliedSkin; }
    void SetAppliedSkinName(const char* name) { fAppliedSkin = name; }
    const Name& GetRequestedSkinName() const { return fRequestedSkin; }
    void SetRequestedSkinName(const char* name) { fRequestedSkin = name; }
    const std::vector<ZCSkinDetails>& Details() const { return fDetails; }

private:
    /** Reads the skins of a document that outlives them. */
    void addSkinsOf(const XML::CXMLElement& document, const ControlList& guiControls);
    int viewRectOf(ZCSkinDetails& skin, std::vector<const ZCSkinDetails*>& visited, ZURect<short>& out);

    CStandardGUI_X& fGUI;
    Name fAppliedSkin{"Default"};
    Name fRequestedSkin;
    ControlList fAllControls;
    std::vector<std::unique_ptr<ZCGUIControl>> fSkinControls;
    std::vector<ZCSkinDetails> fDetails;
    std::vector<std::unique_ptr<XML::CXMLElement>> fDocuments;
};

} // namespace qrQuarviV12_6_0_140
