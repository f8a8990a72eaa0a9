/*
 * Holds either a stored tree or the object made from it, moving from the first to the second in
 * resolve and releasing in the destructor what is left.
 */
#include "brimvale/base/FXmlInstance.h"

#include <cstring>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FAttributes.h"

namespace Brimvale {

FXmlInstance::FXmlInstance(int64_t id, const char* className, FAttributes* attributes)
    : FXmlObject(id), attributes_(attributes), className_(className != nullptr ? className : "") {}

FXmlInstance::~FXmlInstance() {
    if (attributes_ != nullptr) attributes_->release();
    if (object_ != nullptr) object_->release();
}

CmObject* FXmlInstance::resolve() {
    if (object_ != nullptr) return object_;
    // Without a class name the tree is kept.
    if (attributes_ == nullptr || className_.isEmpty()) return nullptr;
    ClassFactory* factory = ClassFactory::instance();
    object_ = factory != nullptr ? factory->createPersistable(className_.text8()) : nullptr;
    if (object_ != nullptr && !object_->restoreAttributes(attributes_)) {
        object_->release();
        object_ = nullptr;
    }
    // Dropped on failure too, so a later call finds no tree and answers null without another
    // attempt.
    attributes_->release();
    attributes_ = nullptr;
    return object_;
}

bool FXmlInstance::isClass(const char* name) const {
    return name != nullptr && std::strcmp(className_.isEmpty() ? "" : className_.text8(), name) == 0;
}

CmObject* FXmlInstance::clone() const {
    // The constructor takes over a reference, so the copy needs its own. Copies made before
    // resolve each create their own object from the shared tree.
    if (attributes_ != nullptr) attributes_->retain();
    auto* copy = new FXmlInstance(id(), className_.isEmpty() ? "" : className_.text8(), attributes_);
    copy->object_ = object_;
    if (object_ != nullptr) object_->retain();
    return copy;
}

} // namespace Brimvale
