/*
 * Adds to the array storage what makes it a concrete container: archive form, identity removal and
 * lookup. The archive holds the delta first and the container form second, so read and write must
 * keep that order.
 */
#include "brimvale/base/CmArray.h"

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmArrayIterator.h"

namespace Brimvale {

constinit MetaClass CmArray::classRecord{MetaClass::Listed{}, "CmArray", &createObject<CmArray>,
                                         &CmContainer::classRecord};

CmArray::CmArray(const CmArray& other) : CmArrayBase(other) {
    copyFrom(&other);
}

bool CmArray::write(CmArchive& archive) {
    archive.streamer().writeInt32(delta() < 0 ? kDefaultDelta : delta());
    return CmContainer::write(archive);
}

bool CmArray::read(CmArchive& archive) {
    int32_t delta = kDefaultDelta;
    // When the delta can't be read the current one stays, and the container form is still read.
    if (archive.streamer().readInt32(delta)) setDelta(delta);
    return CmContainer::read(archive);
}

bool CmArray::remove(CmObject* object) {
    if (object == nullptr || isEmpty()) return false;
    // An absent object gives index -1, which removeAt refuses.
    return removeAt(indexOfIdentical(object));
}

CmObject* CmArray::find(const CmObject* key) const {
    return at(indexOfEqual(key));
}

bool CmArray::containsIdentical(const CmObject* object) const {
    return object != nullptr && indexOfIdentical(object) >= 0;
}

CmIterator* CmArray::newIterator() const {
    return new CmArrayIterator(this);
}

} // namespace Brimvale
