#pragma once
// One element kind of the point and colour arrays: an owned array and a borrowed view that, when
// set, hides it.

#include <cstddef>
#include <vector>

namespace qrQuarviV12_6_0_140::qrGS {

template <typename T> class GSElementArray {
public:
    void Add(const T& element) { m_Owned.push_back(element); }
    void Add(const T& element, std::size_t n) { m_Owned.insert(m_Owned.end(), n, element); }
    /** With `borrow` the view becomes (elements, n) and nothing is copied. */
    void Add(const T* elements, std::size_t n, bool borrow) {
        if (borrow) {
            m_View = elements;
            m_ViewCount = n;
        } else if (elements) {
            m_Owned.insert(m_Owned.end(), elements, elements + n);
        }
    }
    void Reserve(std::size_t n) { m_Owned.reserve(n); }
    /** Empties the owned array (keeping its capacity) and drops the view. */
    void Clear() {
        m_Owned.clear();
        m_View = nullptr;
        m_ViewCount = 0;
    }
    /** The view when set, else the owned array; null when that is empty. */
    const T* Data() const { return m_View ? m_View : (m_Owned.empty() ? nullptr : m_Owned.data()); }
    std::size_t Count() const { return m_View ? m_ViewCount : m_Owned.size(); }

private:
    std::vector<T> m_Owned;
    const T* m_View = nullptr; // borrowed
    std::size_t m_ViewCount = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
