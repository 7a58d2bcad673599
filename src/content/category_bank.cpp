/*
 * Holds the built-in category table that categories() exposes as a span. served_banks.cpp builds
 * its default BankSet from it, and find_category searches it by number whenever the built-in set
 * is served.
 */
#include <array>
#include <span>

#include "content/bank_tables.h"
#include "content/banks.h"

namespace qf::content {

namespace {

// There are three categories, numbered 1 to 3, and each has exactly nine subjects. The loader
// reads subject k from index k - 1, so row order is the order of the nine subject captions on the
// board. Subject names repeat across categories without conflict, because lookup goes by category
// number.
constexpr std::array<Category, 3> kCategories{{
    {1,
     "Major Characters",
     {{
         {"Hamlet", "THE PRINCE OF DENMARK"},
         {"Claudius", "HE MURDERED HIS BROTHER"},
         {"Gertrude", "REMARRIED IN A MONTH"},
         {"Ophelia", "HAMLET'S GIRLFRIEND"},
         {"Laertes", "GOING TO FRANCE"},
         {"Polonius", "THE LORD CHAMBERLAIN"},
         {"Horatio", "HAMLET'S BEST FRIEND"},
         {"Fortinbras", "PRINCE OF NORWAY"},
         {"The Ghost", "THE LATE KING HAMLET"},
     }}},
    {2,
     "Minor Characters",
     {{
         {"Yorick", "KING'S JESTER"},
         {"King of Norway", "FORTINBRAS'S UNCLE"},
         {"Guildenstern", "HAMLET'S OLD FRIEND"},
         {"Osric", "FOOLISH COURTIER"},
         {"Reynaldo", "SPIES ON LAERTES"},
         {"Francisco", "PALACE GUARD"},
         {"Voltimand", "AMBASSADOR TO NORWAY"},
         {"Bernardo", "SAW THE GHOST FIRST"},
         {"Gravedigger", "GALLOWS OVER CHURCH"},
     }}},
    {3,
     "Famous Quotations",
     {{
         {"Hamlet", "TO BE OR NOT TO BE"},
         {"Claudius", "SUCH DIVINITY DOTH HEDGE A KING"},
         {"Gertrude", "SWEETS TO THE SWEET"},
         {"Ophelia", "AND THERE IS PANSIES, THAT'S FOR THOUGHTS"},
         {"Laertes", "THE KING'S TO BLAME"},
         {"Polonius", "BREVITY IS THE SOUL OF WIT"},
         {"Horatio", "WHAT A KING IS THIS"},
         {"Fortinbras", "BEAR HAMLET LIKE A SOLDIER TO THE STAGE"},
         {"The Ghost", "TO WHET THY ALMOST BLUNTED PURPOSE"},
     }}},
}};

}  // namespace

// The span views a namespace-scope constexpr array, so it stays valid for the whole program, as
// serve_banks requires.
std::span<const Category> categories() { return kCategories; }

}  // namespace qf::content
