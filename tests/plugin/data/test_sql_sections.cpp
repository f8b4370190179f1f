#include "QLinhaText.h"
#include "SqlSections.h"

#include <gtest/gtest.h>

namespace {

// join puts the line break between lines, so the text ends without one; the exact comparisons
// below depend on a stable text.
QString est026Text() { return QLinhaLines().join(u'\n'); }

const QStringList kAllOptional{"P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
                               "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO",
                               "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_BLOQUEADO",
                               "P_EXPEDIDO"};

// The search resumes after the text just consumed. For ":::" with "::" replaced by ":", the first
// two colons give one and the third no longer has a partner, so the result is "::". An empty
// search text changes nothing.
TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        QString text, find, repl, expected;
    } cases[] = {
        {"a = :x and b = :y", ":", "::", "a = ::x and b = ::y"},
        {"a = ::x and b = ::y", "::", ":", "a = :x and b = :y"},
        {"aaa", "a", "aa", "aaaaaa"}, // inserted text is not scanned again
        {"abc", "", "x", "abc"},
        {"ABC abc", "abc", "X", "ABC X"}, // exact case
        {":::", "::", ":", "::"},
    };
    for (const auto& c : cases) EXPECT_EQ(SubstituiTexto(c.text, c.find, c.repl), c.expected) << c.text.toStdString();
}

TEST(AlternaSecoesSQL, SwitchingOffAndOnGivesTheTextBackByteForByte) {
    const QString original = est026Text();
    const QString off = AlternaSecoesTexto(original, {"P_LINHA"}, false);
    EXPECT_TRUE(off.contains("/*P_LINHA(R) AND V.SEQUENCIAL_LINHA      = ::P_LINHA P_LINHA(R)*/"));
    EXPECT_FALSE(off.contains("/*P_LINHA(I)*/"));
    EXPECT_TRUE(off.contains(":P_LINHA,")); // the echoed column outside the section keeps its parameter
    EXPECT_EQ(AlternaSecoesTexto(off, {"P_LINHA"}, true), original);

    const QString allOff = AlternaSecoesTexto(original, kAllOptional, false);
    EXPECT_EQ(AlternaSecoesTexto(allOff, kAllOptional, true), original);
}

// The statement holds two P_EXPEDIDO sections, so both the start and the end marker are counted;
// stopping after the first section would give 1.
TEST(AlternaSecoesSQL, OneNameSwitchesEverySectionOfIt) {
    const QString off = AlternaSecoesTexto(est026Text(), {"P_EXPEDIDO"}, false);
    EXPECT_EQ(off.count("/*P_EXPEDIDO(R)"), 2);
    EXPECT_EQ(off.count("P_EXPEDIDO(R)*/"), 2);
    EXPECT_EQ(off.count("/*P_EXPEDIDO(I)*/"), 0);
}

// A repeated call must not double the colons again, and an unknown name is ignored rather than
// reported.
TEST(AlternaSecoesSQL, AlreadyInTheStateAskedForLeavesTheTextUnchanged) {
    const QString original = est026Text();
    EXPECT_EQ(AlternaSecoesTexto(original, {"P_LINHA", "P_CANCELADO"}, true), original);
    const QString off = AlternaSecoesTexto(original, {"P_LINHA"}, false);
    EXPECT_EQ(AlternaSecoesTexto(off, {"P_LINHA"}, false), off);
    EXPECT_EQ(AlternaSecoesTexto(original, {"NO_SUCH_SECTION"}, false), original);
}

// The two names share the ending CAMARA. Starting from everything off, switching one on must leave
// the other as a comment with its colon still doubled.
TEST(AlternaSecoesSQL, ShorterNameThatIsATailOfALongerOneSwitchesItsOwnSection) {
    const QString allOff = AlternaSecoesTexto(est026Text(), kAllOptional, false);
    const QString camara = AlternaSecoesTexto(allOff, {"P_CAMARA"}, true);
    EXPECT_TRUE(camara.contains("/*P_CAMARA(I)*/ AND CA.CODIGO_CAMARA             = :P_CAMARA /*P_CAMARA(F)*/"));
    EXPECT_TRUE(camara.contains("/*P_SEM_CAMARA(R) AND V.ID_CAMARA            IS NULL P_SEM_CAMARA(R)*/"));
    const QString sem = AlternaSecoesTexto(allOff, {"P_SEM_CAMARA"}, true);
    EXPECT_TRUE(sem.contains("/*P_SEM_CAMARA(I)*/ AND V.ID_CAMARA            IS NULL /*P_SEM_CAMARA(F)*/"));
    EXPECT_TRUE(sem.contains("/*P_CAMARA(R) AND CA.CODIGO_CAMARA             = ::P_CAMARA P_CAMARA(R)*/"));
}

TEST(AlternaSecoesSQL, EachSectionEndsAtTheEndMarkerAfterItsStart) {
    struct Case {
        QString on;        // every section switched on
        QStringList names; // switched off together, then back on one at a time
    } cases[] = {
        // "A(R)*/" is the tail of "BA(R)*/", which comes first
        {"SELECT 1 /*BA(I)*/ AND X = :BA /*BA(F)*/ /*A(I)*/ AND Y = :A /*A(F)*/", {"BA", "A"}},
        // the content starts with "*/", so "/*P(R)" + content holds "P(R)*/" right at the start
        {"SELECT 1 /*P(I)*/*/ AND X = :P /*P(F)*/", {"P"}},
        // the content ends with "/*", so switched off it holds "/*P(R)" inside the end marker
        {"SELECT 1 /*P(I)*/ AND X = :P /*/*P(F)*/", {"P"}},
    };
    for (const auto& c : cases) {
        const QString off = AlternaSecoesTexto(c.on, c.names, false);
        for (const QString& n : c.names) {
            EXPECT_FALSE(off.contains("/*" + n + "(I)*/")) << c.on.toStdString();
            // Starts again from the fully switched-off text for each name, so a success cannot
            // depend on a section restored in an earlier pass.
            const QString one = AlternaSecoesTexto(off, {n}, true);
            EXPECT_TRUE(one.contains("/*" + n + "(I)*/")) << n.toStdString() << " in " << one.toStdString();
            EXPECT_FALSE(one.contains("/*" + n + "(R)")) << n.toStdString() << " in " << one.toStdString();
        }
        EXPECT_EQ(AlternaSecoesTexto(off, c.names, true), c.on);
    }
    // Switching on A alone leaves BA off, whole.
    const QString off = AlternaSecoesTexto(cases[0].on, cases[0].names, false);
    EXPECT_EQ(AlternaSecoesTexto(off, {"A"}, true),
              "SELECT 1 /*BA(R) AND X = ::BA BA(R)*/ /*A(I)*/ AND Y = :A /*A(F)*/");
}

// The end marker stands before the start marker and none follows it, so there is no complete
// section to restore and the text comes back as it was.
TEST(AlternaSecoesSQL, AnEndBeforeItsStartIsLeftAloneInsteadOfLooping) {
    const QString odd = QStringLiteral("x N(R)*/ y /*N(R) z");
    EXPECT_EQ(AlternaSecoesTexto(odd, {"N"}, true), odd);
}

} // namespace
