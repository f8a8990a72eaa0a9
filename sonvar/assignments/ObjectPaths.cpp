#include "sonvar/assignments/ObjectPaths.h"

#include <string>
#include <vector>

#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

namespace {

int32_t childPosition(IObjectDoc* parent, IObjectDoc* child) {
    for (int32_t i = 0; i < parent->countChildren(); ++i) {
        if (parent->getChild(i) == child) return i;
    }
    return -1;
}

} // namespace

Brimvale::String printObjectPath(IObjectDoc* doc, int32_t /*id*/, int32_t /*mode*/) {
    std::vector<int32_t> steps;
    for (IObjectDoc* walk = doc; walk != nullptr && walk->getParent() != nullptr; walk = walk->getParent())
        steps.push_back(childPosition(walk->getParent(), walk));
    std::string path;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (!path.empty()) path += '/';
        path += std::to_string(*step);
    }
    return Brimvale::String(path.c_str());
}

IObjectDoc* parseObjectPath(const Brimvale::String& path, IObjectDoc* doc) {
    Brimvale::String narrow(path);
    const std::string text = narrow.text8() != nullptr ? narrow.text8() : "";
    IObjectDoc* walk = doc;
    size_t start = 0;
    while (walk != nullptr && start < text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(start, end - start);
        if (step.empty() || step.find_first_not_of("0123456789") != std::string::npos || step.size() > 9) return nullptr;
        const int32_t index = std::stoi(step);
        walk = index < walk->countChildren() ? walk->getChild(index) : nullptr;
        start = end + 1;
    }
    return walk;
}

} // namespace Sonvar
