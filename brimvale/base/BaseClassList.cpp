// The one list of the base library's class records. The records are constant-initialised, so
// the registry can list them whenever it is made, whatever order static objects are made in.

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/Binding/FloatTransformValue.h"
#include "brimvale/base/Binding/IntDefValue.h"
#include "brimvale/base/Binding/RationalValue.h"
#include "brimvale/base/Binding/RecentStringListValue.h"
#include "brimvale/base/Binding/StringValue.h"
#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmArray.h"
#include "brimvale/base/CmAssociation.h"
#include "brimvale/base/CmBTreeDictionary.h"
#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/CmDLinkedList.h"
#include "brimvale/base/CmDate.h"
#include "brimvale/base/CmDelegatingUnknown.h"
#include "brimvale/base/CmHashTable.h"
#include "brimvale/base/CmIDLink.h"
#include "brimvale/base/CmIDLinkedList.h"
#include "brimvale/base/CmOrderedArray.h"
#include "brimvale/base/CmQueue.h"
#include "brimvale/base/CmRational.h"
#include "brimvale/base/CmStack.h"
#include "brimvale/base/CmString.h"
#include "brimvale/base/FAttributeListImp.h"
#include "brimvale/base/FAttributeValue.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FIntIDAttribute.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "brimvale/base/CmTime.h"
#include "brimvale/base/CmUID.h"
#include "brimvale/base/FFileType.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/UCommandMenuItem.h"
#include "brimvale/base/UMenu.h"
#include "brimvale/base/UMenuValue.h"
#include "brimvale/base/FMessage.h"
#include "brimvale/base/FMessenger.h"

namespace Brimvale {

// Passes every record in the table to the given factory, one registerClass call each. A class
// missing from the table is not registered here, even when its own source file defines a record,
// so a new class needs its header and its entries added by hand. One class may need two entries:
// FloatDefValue has a named record, "UFloatDefValue", and a nameless one that carries its class
// id, and each is registered separately.
void registerBaseClasses(ClassFactory& factory) {
    // Name the class that declares the record. FloatTransformValue declares only classIdRecord, so
    // FloatTransformValue::classRecord would mean the one inherited from FloatDefValue, and that
    // record would go to the factory twice. The entries are addresses of static objects, so the
    // table can be local while the records outlive this call. Links to base classes do not come
    // from the order here: FloatDefValue's record points to FloatValue's, which points to Value's.
    const MetaClass* const records[] = {
        &CmObject::classRecord,
        &CmContainer::classRecord,
        &CmArray::classRecord,
        &CmOrderedArray::classRecord,
        &CmLinkedList::classRecord,
        &CmDLinkedList::classRecord,
        &CmIDLinkedList::classRecord,
        &CmQueue::classRecord,
        &CmStack::classRecord,
        &CmIDLink::classRecord,
        &CmHashTable::classRecord,
        &CmBTree::classRecord,
        &CmBTreeDictionary::classRecord,
        &CmAssociation::classRecord,
        &CmRational::classRecord,
        &CmRational::classIdRecord,
        &CmString::classRecord,
        &CmUID::classRecord,
        &FAttributeValue::classRecord,
        &FStringIDAttribute::classRecord,
        &FIntIDAttribute::classRecord,
        &FAttributes::classRecord,
        &FAttributes::aliasRecord,
        &FAttributes::attributesIdRecord,
        &FAttributes::attributes2IdRecord,
        &FAttributeListImp::listIdRecord,
        &FAttributeListImp::list2IdRecord,
        &FMessage::classRecord,
        &FMessage::messageIdRecord,
        &FMessage::message2IdRecord,
        &FMessenger::messengerIdRecord,
        &Binding::Value::classRecord,
        &Binding::Value::classIdRecord,
        &Binding::IntValue::classRecord,
        &Binding::IntDefValue::classRecord,
        &Binding::IntDefValue::classIdRecord,
        &Binding::FloatValue::classRecord,
        &Binding::FloatDefValue::classRecord,
        &Binding::FloatDefValue::classIdRecord,
        &Binding::FloatTransformValue::classIdRecord,
        &Binding::RationalValue::classRecord,
        &Binding::StringValue::classRecord,
        &Binding::StringValue::classIdRecord,
        &Binding::StringListValue::classRecord,
        &Binding::StringListValue::classIdRecord,
        &Binding::RecentStringListValue::classRecord,
        &UCommandMenuItem::itemIdRecord,
        &UMenu::menuIdRecord,
        &UMenu::platformIdRecord,
        &UMenuValue::classIdRecord,
        &CmDelegatingUnknown::classRecord,
        &CmBuffer::classRecord,
        &FStream::classRecord,
        &FMemoryStream::classRecord,
        &FMemoryStream::classIdRecord,
        &FFileType::classRecord,
        &CmTime::classRecord,
        &CmDate::classRecord,
    };
    // The loop takes its count from the array, so adding or removing an entry needs no change
    // here. Nothing filters the entries: a record listed twice is handed over twice, and a null
    // entry would be passed on as it is.
    for (const MetaClass* record : records)
        factory.registerClass(record);
}

} // namespace Brimvale
