// The printed history of an instalment against a hand-laid 132-column text.
#include "payables/RelHistoricoParcela.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lays out one occurrence with an amount, document and bank between two without them, so that the
// fixture shows both the filled and the blank columns.
TEST(RelHistoricoParcela, CabecalhoELinhasEm132Colunas) {
    TDadosRelHistorico d;
    d.PagarReceber = u'P';
    d.Documento = u"NF 1234/2"_s;
    d.Entidade = u"ACME LTDA"_s;
    d.Emissao = FromQDate(QDate(2026, 3, 2));
    d.Vencimento = FromQDate(QDate(2026, 4, 10));
    d.ValorParcela = Currency::FromDouble(1234.56);
    d.Historico = u"COMPRA DE MATERIAL"_s;
    d.Ocorrencias = {
        {FromQDate(QDate(2026, 3, 2)), u"Em Aberto"_s, std::nullopt, {}, {}},
        {FromQDate(QDate(2026, 3, 15)), u"Bx.Parcial"_s, Currency::FromDouble(234.56), u"DOC 77"_s,
         u"1234 - Ag: 0001 - BANCO TESTE"_s},
        {FromQDate(QDate(2026, 3, 20)), u"Protesto"_s, std::nullopt, {}, {}},
    };
    QStringList linhas = CabecalhoRelHistorico(d);
    for (const auto& o : d.Ocorrencias)
        linhas << LinhaRelHistorico(o);
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/ciclo-parcelas/rel_historico.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // join puts line breaks only between lines, so the last one is added here to match a file that
    // ends in a newline. Every space counts in this comparison.
    EXPECT_EQ(linhas.join(u'\n') + u'\n', QString::fromUtf8(f.readAll()));
    EXPECT_EQ(linhas.first().size(), 132);
}

// The receivable side labels the entity as Cliente. The run of spaces after the document is part
// of the expected text, so the column where the label starts is held too.
TEST(RelHistoricoParcela, ClienteNoLadoReceber) {
    TDadosRelHistorico d;
    d.PagarReceber = u'R';
    d.Documento = u"DUP 9"_s;
    d.Entidade = u"BETA SA"_s;
    d.Emissao = FromQDate(QDate(2026, 1, 5));
    d.Vencimento = FromQDate(QDate(2026, 2, 5));
    EXPECT_TRUE(CabecalhoRelHistorico(d).first().startsWith(u"Título: DUP 9                Cliente: BETA SA"_s));
}
