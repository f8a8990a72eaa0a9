#pragma once
// IStringResult and IString answered by a class that is itself a String.

#include "brimvale/base/IString.h"
#include "brimvale/base/IStringResult.h"

namespace Brimvale {

/** The two text interfaces over the String part of `Owner` (which derives from String and from
    this). `Owner` answers the interface ids, counts references and names isWide itself, since its
    String part has an isWide too. */
template <class Owner> class TStringInterfaces : public IStringResult, public IString {
public:
    // IStringResult
    void setText(const char* text) override { owner().assign(text, -1, true); }
    // IString
    void setText8(const char* text) override { owner().assign(text, -1, true); }
    void setText16(const char16_t* text) override { owner().assign(text, -1, true); }
    const char* getText8() override { return owner().text8(); }
    const char16_t* getText16() override { return owner().text16(); }
    void takeBuffer(void* buffer, bool wide) override { owner().take(buffer, wide); }

protected:
    TStringInterfaces() = default;
    TStringInterfaces(const TStringInterfaces&) : IStringResult(), IString() {}
    ~TStringInterfaces() = default;

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};

} // namespace Brimvale
