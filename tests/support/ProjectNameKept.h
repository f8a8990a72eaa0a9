#pragma once
// A scope that gives the shared project back the file name it had at its start.

#include <string>

#include "Model/Project/Project.h"

namespace tonaro::testing {

/** Test thread. The project's name outlives the case's home: a later case would save its undo
    steps into a project folder that has gone with that home. */
class ProjectNameKept final {
public:
    ProjectNameKept() : name_(Project::sharedInstance().projectFileName()) {}
    ~ProjectNameKept() { Project::sharedInstance().setProjectFileName(name_); }
    ProjectNameKept(const ProjectNameKept&) = delete;
    ProjectNameKept& operator=(const ProjectNameKept&) = delete;

private:
    std::string name_;
};

} // namespace tonaro::testing
