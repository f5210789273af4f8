/*
 * Keeps a sheet's end of job from ending the device job: endJob only marks a page break due, the
 * next drawing turns the page, and finish ends the job.
 */
#include "print/SheetSequence.h"

namespace zelk {

bool SheetSequence::finish() {
    return m_drawn && !m_aborted && m_surface.endJob();
}

bool SheetSequence::endJob() {
    if (m_aborted)
        return false;
    m_drawn = true;
    m_breakDue = true;
    return true;
}

void SheetSequence::abortJob() {
    m_aborted = true;
    m_surface.abortJob();
}

bool SheetSequence::beginSheet() {
    if (m_aborted)
        return false;
    if (!m_breakDue)
        return true;
    m_breakDue = false;
    return m_surface.newPage();
}

} // namespace zelk
