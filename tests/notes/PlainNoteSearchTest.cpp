/*
 * Checks the quick search through a note's raw bytes, which answers found, not found, or nothing
 * when the body has to go to the full text search. The first test runs a table of terms and
 * bodies, grouped by case, whole words, lengths, characters next to the letters, and bodies it
 * must decline. The second builds bodies by program, so that a term of each length stands at each
 * possible place, and checks three searches made from it against changed copies of the body.
 */
#include "notes/PlainNoteSearch.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Turns the three possible answers into words, so that a failed comparison prints something
// readable. The empty answer is tested first because an empty optional must not be dereferenced.
std::string describe(std::optional<bool> answer)
{
    return !answer ? "left to the text search" : *answer ? "found" : "not found";
}

} // namespace

// The term comes as find hands it over: upper-cased unless the case must
// match. The bodies are the engine's bytes.
TEST(PlainNoteSearch, AnswersAsTheTextSearchWouldForPlainBodies)
{
    // Names for the two flags of the constructor, so that the rows of the table can be read
    // without counting true and false.
    constexpr bool anyCase = false;
    constexpr bool exactCase = true;
    constexpr bool anywhere = false;
    constexpr bool wholeWord = true;
    const std::optional<bool> found = true;
    const std::optional<bool> notFound = false;
    // No answer at all, which differs from not found: the caller still has to run the text search.
    const std::optional<bool> leftOver = std::nullopt;
    struct Case {
        const char* name;
        QString term;
        bool matchCase;
        bool wholeWord;
        QByteArray body;
        // The body decides whether there is an answer, not the term: "cat\r\nsat" contains the
        // term, yet its carriage return leaves it to the text search. A line feed alone does not.
        std::optional<bool> answer;
    };
    // A whole word has a space or an end of the body on both sides; commas, brackets, tabs and
    // line ends count as part of the word. In "cats cat" the place at 0 fails because an "s"
    // follows, and the search must go on to the place at 5. The lengths lie around multiples of
    // eight: in "abcdefcatghijklmn" the term takes bytes 6 to 8 and so reaches from the first
    // eight bytes into the next.
    const std::vector<Case> cases = {
        // case
        {"any case finds lower case", "CAT", anyCase, anywhere, "the cat sat", found},
        {"any case finds mixed case", "CAT", anyCase, anywhere, "the cAt sat", found},
        {"exact case finds the same case", "CAT", exactCase, anywhere, "the CAT sat", found},
        {"exact case misses another case", "cat", exactCase, anywhere, "the CAT sat", notFound},
        {"exact case, lower-case term", "cat", exactCase, anywhere, "concatenate", found},
        {"inside a word", "CAT", anyCase, anywhere, "concatenate", found},
        // whole words
        {"whole word at the start", "CAT", anyCase, wholeWord, "cat sat", found},
        {"whole word at the end", "CAT", anyCase, wholeWord, "the cat", found},
        {"whole word is the whole body", "CAT", anyCase, wholeWord, "cat", found},
        {"whole word inside a word", "CAT", anyCase, wholeWord, "concatenate", notFound},
        {"whole word at the start of a word", "CAT", anyCase, wholeWord, "cats", notFound},
        {"a comma belongs to the word", "CAT", anyCase, wholeWord, "cat, dog", notFound},
        {"brackets belong to the word", "CAT", anyCase, wholeWord, "a (cat) b", notFound},
        {"a tab is no boundary", "CAT", anyCase, wholeWord, "a\tcat b", notFound},
        {"a line end is no boundary", "CAT", anyCase, wholeWord, "cat\nsat", notFound},
        {"a later place is a whole word", "CAT", anyCase, wholeWord, "cats cat", found},
        {"two spaces around", "CAT", anyCase, wholeWord, "a  cat  b", found},
        {"a term with a space is never a whole word", "CAT SAT", anyCase, wholeWord, "cat sat",
         notFound},
        {"a term with a space matches anywhere", "CAT SAT", anyCase, anywhere, "the cat sat",
         found},
        {"punctuation in the term", "CAT,", anyCase, wholeWord, "a cat, b", found},
        // lengths
        {"term longer than the body", "CATALOGUE", anyCase, anywhere, "cat", notFound},
        {"term one longer than the body", "CATS", anyCase, anywhere, "cat", notFound},
        {"term as long as the body", "CAT", anyCase, anywhere, "cat", found},
        {"empty body", "CAT", anyCase, anywhere, "", notFound},
        {"empty term anywhere", "", anyCase, anywhere, "cat", found},
        {"empty term as a whole word", "", anyCase, wholeWord, "cat", notFound},
        {"seven bytes, at the end", "CAT", anyCase, anywhere, "abcdcat", found},
        {"nine bytes, at the end", "CAT", anyCase, wholeWord, "abcde cat", found},
        {"fifteen bytes, at the end", "CAT", anyCase, anywhere, "abcdefghijklcat", found},
        {"seventeen bytes, across the eighth", "CAT", anyCase, anywhere, "abcdefcatghijklmn",
         found},
        {"seventeen bytes, none", "CAT", anyCase, anywhere, "abcdefcaxghijklmn", notFound},
        {"twenty-three bytes, last place", "CAT", anyCase, wholeWord, "abcdefghijklmnopqrs cat",
         found},
        // the neighbours of the letters: only a-z fold to A-Z
        {"@ is no upper-case `", "@A", anyCase, anywhere, "`a", notFound},
        {"` is no lower-case @", "`A", anyCase, anywhere, "@a", notFound},
        {"@ matches itself", "@A", anyCase, anywhere, "x@ay", found},
        {"` matches itself", "X`", anyCase, anywhere, "x`", found},
        {"[ is no upper-case {", "A[", anyCase, anywhere, "a{", notFound},
        {"{ is no lower-case [", "Z{", anyCase, anywhere, "z[", notFound},
        {"[ and { match themselves", "[Z{", anyCase, anywhere, "ab[z{", found},
        {"exact case: @ next to A", "@A", exactCase, anywhere, "@a", notFound},
        {"the neighbours as the first and last of a long term", "@ABCDEFGHIJ[", anyCase, anywhere,
         "0123456789`abcdefghij{ @abcdefghij[", found},
        {"the neighbours swapped everywhere", "@ABCDEFGHIJ[", anyCase, anywhere,
         "0123456789`abcdefghij{ `abcdefghij{", notFound},
        // bodies left to the text search
        {"a byte above 0x7F", "CAT", anyCase, anywhere, "caf\xC3\xA9 cat", leftOver},
        {"a carriage return", "CAT", anyCase, anywhere, "cat\r\nsat", leftOver},
        {"a carriage return past the first eight", "CAT", anyCase, anywhere, "cat sat on the\rmat",
         leftOver},
        {"a line feed alone is plain", "CAT", anyCase, anywhere, "sat\ncat", found},
        {"a term beyond ASCII is in no plain body", QString::fromUtf8("CAF\xC3\x89"), anyCase,
         anywhere, "cafe caf", notFound},
        {"a term beyond ASCII, a body beyond ASCII", QString::fromUtf8("CAF\xC3\x89"), anyCase,
         anywhere, "caf\xC3\xA9", leftOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainNoteSearch search(c.term, c.matchCase, c.wholeWord);
        EXPECT_EQ(describe(search.matches(c.body)), describe(c.answer));
    }
}

// The bytes are looked at eight at a time, by the term's first and last
// characters: a term of any length is found at every place of bodies of
// every length, in either case, and not where one character differs.
TEST(PlainNoteSearch, FindsATermAtEveryPlaceOfEveryLength)
{
    // The characters beside the alphabet are mixed in on purpose. @ and `, like [ and {, differ by
    // 0x20 just as the two cases of a letter do, so folding that does not check for a letter would
    // confuse them.
    const QByteArray word = "a@Z[b`y{C";
    for (qsizetype termLength = 1; termLength <= word.size(); ++termLength) {
        const QByteArray term = word.left(termLength);
        // The searches that ignore case need an upper-cased term, as the constructor does not get
        // one in another form here; the exact search takes the term as it is.
        const PlainNoteSearch anyCase(QString::fromLatin1(term).toUpper(), false, false);
        const PlainNoteSearch exactCase(QString::fromLatin1(term), true, false);
        const PlainNoteSearch wholeWord(QString::fromLatin1(term).toUpper(), false, true);
        // Sizes up to 40 cover bodies shorter than eight bytes, exact multiples of eight and the
        // remainders between them.
        for (qsizetype size = termLength; size <= 40; ++size) {
            for (qsizetype at = 0; at + termLength <= size; ++at) {
                SCOPED_TRACE("term " + term.toStdString() + ", body of " + std::to_string(size) +
                             " bytes, at " + std::to_string(at));
                // The filler is a dot, which does not occur in the word, so the term can be found
                // at one place only.
                QByteArray body(size, '.');
                body.replace(at, termLength, term);
                EXPECT_EQ(exactCase.matches(body), std::optional<bool>(true));
                // Dots are no word boundary, so the term is a whole word only when it fills the
                // body completely.
                EXPECT_EQ(wholeWord.matches(body), std::optional<bool>(size == termLength));

                QByteArray swapped = body;
                // Flipping 0x20 changes the case of a letter, so "a@Z[" becomes "A@z[". Other
                // characters are left alone, since the flip would turn @ into `. The cast is
                // needed because isalpha is undefined for negative values.
                for (qsizetype i = at; i < at + termLength; ++i)
                    if (std::isalpha(static_cast<unsigned char>(swapped[i])))
                        swapped[i] = char(swapped[i] ^ 0x20);
                EXPECT_EQ(anyCase.matches(swapped), std::optional<bool>(true));
                // A term without letters would come through the swap unchanged and still be found.
                // The terms here begin with "a", so the exact search must miss the swapped body.
                const bool termHasLetters = term.toUpper() != term.toLower();
                EXPECT_EQ(exactCase.matches(swapped), std::optional<bool>(!termHasLetters));

                // Breaking one byte at a time includes the middle ones, which a comparison of the
                // first and last characters alone would not notice.
                for (qsizetype i = at; i < at + termLength; ++i) {
                    QByteArray broken = body;
                    broken[i] = '.';
                    EXPECT_EQ(anyCase.matches(broken), std::optional<bool>(false)) << "byte " << i;
                }

                // The body grows by two bytes to make room for the spaces, so the replacement fits
                // at the last place too and leaves the size unchanged.
                QByteArray spaced(size + 2, '.');
                spaced.replace(at, termLength + 2, " " + term + " ");
                EXPECT_EQ(wholeWord.matches(spaced), std::optional<bool>(true));
            }
        }
    }
}
