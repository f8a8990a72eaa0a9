#pragma once
// A list of texts of which one is selected by an integer index.

#include "brimvale/base/Binding/IStringList.h"
#include "brimvale/base/Binding/IntDefValue.h"
#include "brimvale/base/CmLinkedList.h"

namespace Brimvale::Binding {

/** The model of pop-up menus and option lists: the integer value is the selected index; the
    adding operations keep the range at 0..count - 1, so adding the first entry selects it. The
    list owns copies of its texts. */
class StringListValue : public IntDefValue, public IStringList {
    BRIMVALE_BINDING_CLASS(StringListValue, IntDefValue)
public:
    /** The nameless record that creates one by its class id and answers IValue2. */
    static MetaClass classIdRecord;

    /** Value, min and max -1, default 0, no entries, style 3. */
    StringListValue();
    /** With the texts of a null-terminated array. */
    explicit StringListValue(const char16_t** texts);
    StringListValue(const StringListValue& other);
    CmObject* clone() const override { return new StringListValue(*this); }

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    void addString(const char16_t* text) override;
    /** Before the first entry whose text compares greater. */
    void addStringSorted(const char16_t* text);
    void addStrings(const char16_t** texts) override;
    bool setStringAt(int32_t index, const char16_t* text) override;
    /** At the front; the same entry stays selected. */
    void prependString(const char16_t* text);
    /** At 0..count; the selected index is not moved. */
    bool insertStringAt(int32_t index, const char16_t* text);
    void removeAllStrings();
    bool removeStringAt(int32_t index);
    int32_t getCount() override { return entries_.count(); }
    const char16_t* getStringAt(int32_t index) override;
    void removeAll() override { removeAllStrings(); }
    bool removeAt(int32_t index) override { return removeStringAt(index); }
    bool contains(const char16_t* text) override { return indexOf(text) >= 0; }

    /** The number of entries, then each in the CmString stream form. */
    bool write(CmArchive& archive) override;
    /** Appends the entries read. */
    bool read(CmArchive& archive) override;
    /** "Value", "Min", "Max", then one "Strings" per entry. */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    /** The representation first, else the selected entry's text (empty for none). */
    void toString(String& out) override;
    /** The representation first, else selects the first entry equal to the text. */
    void fromString(const char16_t* text) override;

protected:
    /** Position of the first entry equal to the text; -1 for none. */
    int32_t indexOf(const char16_t* text) const;
    /** Bounds 0..count - 1 and a value change, after an entry was added. */
    void entryAdded();

private:
    CmLinkedList entries_;
};

} // namespace Brimvale::Binding
