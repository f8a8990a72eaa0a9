#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tonaro {

class Project;

/** The factory templates and demo songs, built on the app's project and written as loose
    project files beside their audio files, the flat form the factory archives hold. */
class FactoryProjects final {
public:
    using Path = std::filesystem::path;

    /** File names (with extension) of the templates and of the demo songs. */
    static std::vector<std::string> templateNames();
    static std::vector<std::string> demoNames();

    /** Writes every template's project file into `folder`. */
    static bool writeTemplates(const Path& folder);
    /** Writes the demo song `index` of demoNames() and its audio files into `folder`;
        its loop is made in `scratch` first. */
    static bool writeDemo(size_t index, const Path& folder, const Path& scratch);

private:
    /** Builds a project of that file name on the shared project, saves it and copies the
        project file and its audio files into `folder`. */
    static bool writeProject(const std::string& fileName, const Path& folder,
                             const std::function<bool(Project&)>& build);
};

} // namespace tonaro
