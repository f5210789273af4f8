#pragma once

#include "core/CardPage.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zelk {

// The page store of one study window: 100 pages, created empty and never cleared.
// A load overwrites exactly the fields it reads; everything else keeps what it held.
class PageTable {
public:
    static constexpr int PageCapacity = 100;

    const CardPage& page(int number) const { return m_pages.at(number - 1); }
    CardPage& page(int number) { return m_pages.at(number - 1); }
    const CardPage& currentPageData() const { return page(m_currentPage); }

    std::int16_t currentPage() const { return m_currentPage; }
    void setCurrentPage(std::int16_t page) { m_currentPage = page; }
    std::int16_t pageCount() const { return m_pageCount; }
    void setPageCount(std::int16_t count) { m_pageCount = count; }

    // The page indicator's text: current page, "/", page count ("1/3").
    QString indicatorText() const;
    // What the indicator reads when its window opens.
    static QString newIndicatorText();

private:
    std::array<CardPage, PageCapacity> m_pages;
    std::int16_t m_currentPage = 1;
    std::int16_t m_pageCount = 0;
};

} // namespace zelk
