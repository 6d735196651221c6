#pragma once

// The work the fade inference's OKLab passes may do, in one currency: colours mixed. Shared by the
// passes through parts of one budget.

#include <QtGlobal>

#include <algorithm>

namespace tintwell::infer {

// What the OKLab passes may still do, counted in colours mixed in OKLab and compared with a unit's.
// A fade that would take more to find is given up on, rather than holding the caller.
//
// A part (part()) is a budget of its own, at most what the budget it comes from has left, whose
// spending counts against that budget too, and against the one that comes from, when the part ends:
// a pass held to its share leaves the whole with what it did not spend. A part is held to its own
// amount only; what others spend from the whole meanwhile does not shorten it. Read a whole only
// when its parts have ended (a part is a local of the pass it bounds), and let no part outlive the
// budget it comes from. Counting at the end keeps a mix to one subtraction.
class WorkBudget
{
public:
    // What each step costs, in mixes.
    // One colour mixed and compared with a unit's colour: the unit of the budget.
    static constexpr qint64 Mix = 1;
    // A box of the colours a stop can have, worked out from the eight corners of a unit's linear box
    // (eight points mapped back through the mix): about what mixing twice does.
    static constexpr qint64 Box = 2;
    // The same for a piece cut from a unit's box, with the cube roots of its eight new corners.
    static constexpr qint64 CutBox = 4 * Box;
    // Looking a colour up among those a walk has reached, without mixing it: a sixteenth of a mix.
    static constexpr int LooksPerMix = 16;

    explicit WorkBudget(qint64 total) : m_left(total) {}
    ~WorkBudget()
    {
        for (WorkBudget *whole = m_whole; whole; whole = whole->m_whole)
            whole->m_left -= m_spent;
    }
    WorkBudget(const WorkBudget &) = delete;
    WorkBudget &operator=(const WorkBudget &) = delete;

    // A part of `amount` of this budget, or of what it has left when that is less.
    WorkBudget part(qint64 amount) { return WorkBudget(std::min(amount, m_left), this); }

    // What this budget has left of its own amount; below 0 when the last step overran it.
    qint64 left() const { return m_left; }
    bool spent() const { return m_left <= 0; }
    void spend(qint64 cost)
    {
        m_left -= cost;
        m_spent += cost;
    }
    // One colour mixed.
    void mix() { spend(Mix); }
    // One colour looked at; false once the budget is spent, which a look finds out only when it costs
    // a mix.
    bool look() { return ++m_looks % LooksPerMix != 0 || (mix(), !spent()); }

private:
    WorkBudget(qint64 amount, WorkBudget *whole) : m_left(amount), m_whole(whole) {}
    qint64 m_left;
    WorkBudget *m_whole = nullptr;
    qint64 m_spent = 0; // by this budget itself, not by its parts: theirs reached every whole already
    qint64 m_looks = 0; // colours looked at through this budget
};

} // namespace tintwell::infer
