#pragma once

#include <initializer_list>
#include <vector>

namespace platform {

/** Shared libraries opened together at run time, whose functions are looked up by name: a
    program maps a library (and all it depends on) only once it needs one of its functions. */
class SharedLibraries {
public:
    /** Opens every library named (by soname); none stays open unless all do. */
    explicit SharedLibraries(std::initializer_list<const char*> sonames);
    ~SharedLibraries() = default; // the libraries stay mapped: their functions may still be held
    SharedLibraries(const SharedLibraries&) = delete;
    SharedLibraries& operator=(const SharedLibraries&) = delete;

    bool loaded() const { return !handles_.empty(); }

    /** Sets `function` to the named function of the first library that has it; false when
        none has. */
    template <class F> bool find(F*& function, const char* name) const {
        void* symbol = find(name);
        function = reinterpret_cast<F*>(symbol);
        return symbol != nullptr;
    }

private:
    void* find(const char* name) const;

    std::vector<void*> handles_;
};

} // namespace platform

/** In a struct: a member for each function of the X-list `LIST`, typed and named as the
    function, and `findIn(libraries)`, which looks them all up and answers whether all were found. */
#define TONARO_LIBRARY_FUNCTIONS(LIST)                                                                       \
    LIST(TONARO_LIBRARY_FUNCTION_POINTER)                                                                    \
    bool findIn(const ::platform::SharedLibraries& libraries) {                                              \
        bool complete = true;                                                                                \
        LIST(TONARO_LIBRARY_FUNCTION_FIND)                                                                   \
        return complete;                                                                                     \
    }
#define TONARO_LIBRARY_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define TONARO_LIBRARY_FUNCTION_FIND(name) complete &= libraries.find(name, #name);
