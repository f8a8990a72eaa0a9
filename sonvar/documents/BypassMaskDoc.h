#pragma once
// The bypass mask of a bus or an effect module document and its undoable change.

#include <cstdint>

#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/UndoContext.h"

namespace Sonvar {

/** `Doc` announces and distributes a changed mask in its `bypassMaskChanged`. */
template <class Doc> class BypassMaskDoc {
public:
    static constexpr int32_t kUndoContextValue = 2;

    int32_t getBypassMask() const { return bypassMask_; }
    /** Direct: a new mask is stored, then the document announces and distributes it. True. */
    bool _setBypassMask(int32_t mask) {
        if (mask == bypassMask_) return true;
        bypassMask_ = mask;
        static_cast<Doc*>(this)->bypassMaskChanged();
        return true;
    }

protected:
    /** Through the undo context of `doc` when it reaches one; the current mask records nothing. */
    bool setBypassMaskUndoable(IObjectDoc* doc, int32_t mask) {
        if (mask == bypassMask_) return true;
        SelectiveExecuterStack* undo = getExecuterGroup(doc->getObjectContext(true));
        if (undo == nullptr) return _setBypassMask(mask);
        const Brimvale::String title =
            Brimvale::formatText(Brimvale::ConstString(u"Set bypass mask of '%0'"), doc->getName(), {}, {}, {}, {});
        auto* edit = new set1Executer<int32_t>(
            doc, [this] { return bypassMask_; }, [this](int32_t value) { return _setBypassMask(value); }, mask, title,
            kUndoContextValue);
        edit->setMergeable();
        return undo->execute(edit);
    }

private:
    int32_t bypassMask_ = 0;
};

} // namespace Sonvar
