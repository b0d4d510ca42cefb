/*
 * Checks that a page model written to an NDR file is read back equal, and that damaged input or a
 * failed write ends in an Exception with its fixed message. Exemplo builds the model for the round
 * trip and for the short write, while stored fixtures supply the input for reading alone. The
 * round trip by itself would still pass if writer and reader changed the format together; the
 * stored valid file is what ties both to the existing format.
 */
#include "platform/core/Exceptions.h"
#include "reports/ArquivoNdr.h"
#include "reports/ModeloPagina.h"
#include "tests/support/AplicacaoTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

namespace {

// Builds the path from the source directory, so the tests do not depend on the working directory.
// The macro has to be a string literal, as it is joined to the rest at compile time.
QString Fixture(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/ndr/") + QString::fromLatin1(nome);
}

// A text, a rectangle, an image and a barcode with distinctive values, so that a field lost or
// swapped on the way shows up. The second page has no items and keeps its default size, to cover
// an empty item list.
TDocumentoModelo Exemplo() {
    TDocumentoModelo d;
    TPaginaModelo& p = d.Paginas.emplace_back();
    p.Largura = 297;
    p.Altura = 210;
    // Each item reference is used only until the next emplace_back on the same list, which may
    // move the elements. For the same reason p is finished with before the second page is added.
    TItemPagina& t = p.Itens.emplace_back();
    t.Caixa = QRectF(6, 6, 0, 3.7);
    t.Texto = u"Relatório ção"_s;
    t.Fonte = u"Courier New Compactada"_s;
    t.Tamanho = 12;
    // 7/12 has no exact binary form, so a scale stored with less than double precision would miss
    // the EXPECT_DOUBLE_EQ of the round trip.
    t.EscalaHorizontal = 7.0 / 12.0;
    t.Estilo = fsNegrito | fsSublinhado;
    t.Rotacao = 45;
    t.Alinhamento = u'D';
    t.Trunca = true;
    TItemPagina& r = p.Itens.emplace_back();
    r.Tipo = TTipoItem::Retangulo;
    r.Caixa = QRectF(10, 20, 30, 40);
    r.Cor = qRgb(255, 0, 0);
    r.CorPreenchimento = qRgb(0, 0, 255);
    r.Espessura = 0.35;
    TItemPagina& i = p.Itens.emplace_back();
    i.Tipo = TTipoItem::Imagem;
    i.Caixa = QRectF(1, 2, 3, 4);
    i.Imagem = QImage(3, 2, QImage::Format_ARGB32);
    i.Imagem.fill(qRgba(10, 20, 30, 255));
    TItemPagina& b = p.Itens.emplace_back();
    b.Tipo = TTipoItem::CodigoBarras;
    b.Caixa = QRectF(50, 60, 17, 12);
    b.Texto = u"AB1"_s;
    b.Barras = {QRectF(0, 0, 0.5, 12), QRectF(0.75, 0, 0.25, 12)};
    b.Rotacao = 90;
    d.Paginas.emplace_back(); // an empty portrait page
    return d;
}

} // namespace

TEST(ArquivoNdr, GravaELeOMesmoModelo) {
    const TDocumentoModelo d = Exemplo();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"r.ndr"_s);
    GravaNdr(d, arquivo);
    const TDocumentoModelo l = LeNdr(arquivo);
    // An ASSERT, because the loop below indexes l by the page count of d.
    ASSERT_EQ(l.Paginas.size(), d.Paginas.size());
    // The descriptions print measures with two decimals (3.7 appears as 3.70), so finer
    // differences escape them; the field checks that follow compare exact values.
    for (size_t n = 0; n < d.Paginas.size(); ++n) EXPECT_EQ(DescrevePagina(l.Paginas[n]), DescrevePagina(d.Paginas[n]));
    const TItemPagina& t = l.Paginas[0].Itens[0];
    EXPECT_EQ(t.Texto, u"Relatório ção"_s);
    EXPECT_EQ(t.Estilo, fsNegrito | fsSublinhado);
    EXPECT_DOUBLE_EQ(t.EscalaHorizontal, 7.0 / 12.0);
    EXPECT_EQ(l.Paginas[0].Itens[1].CorPreenchimento, qRgb(0, 0, 255));
    // The last pixel of the 3 x 2 image, so a picture cut short or with its sides swapped is
    // noticed.
    EXPECT_EQ(l.Paginas[0].Itens[2].Imagem.pixel(2, 1), qRgba(10, 20, 30, 255));
    EXPECT_EQ(l.Paginas[0].Itens[3].Barras, d.Paginas[0].Itens[3].Barras);
    // Writing the reread model must give the same bytes, which also covers stored fields that
    // neither the description nor the checks above look at.
    EXPECT_EQ(SerializaNdr(l), SerializaNdr(d));
}

TEST(ArquivoNdr, FixtureValidaELida) {
    const TDocumentoModelo d = LeNdr(Fixture("valido.ndr"));
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(DescrevePagina(d.Paginas[0]),
              (QStringList{u"Pagina 297.00 x 210.00"_s,
                           u"Texto 6.00 6.00 0.00 3.70 \"Linha 1\" Courier New 12 negrito"_s,
                           u"CodigoBarras 10.00 20.00 0.66 15.00 \"AB1\" barras 1"_s}));
}

TEST(ArquivoNdr, ArquivoDanificadoDaMensagem) {
    const char* fixtures[] = {"truncado.ndr", "contagem.ndr", "versao.ndr", "assinatura.ndr",
                              "imagem.ndr",   "medida.ndr",   "vazio.ndr",  "nao-existe.ndr"};
    // The message is built from the file name, so each fixture is compared with its own; a file
    // that does not exist gets the same message as a damaged one.
    for (const char* f : fixtures) {
        try {
            LeNdr(Fixture(f));
            ADD_FAILURE() << f;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), MensagemNdrInvalido(Fixture(f))) << f;
            EXPECT_TRUE(e.Message().contains(u"não é um relatório válido ou está danificado"_s));
        }
    }
    // Every cut of a valid file is refused, never read past its end.
    QFile f(Fixture("valido.ndr"));
    // If the fixture did not open, the loop over its cuts would run zero times and pass, so the
    // test stops here.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray valido = f.readAll();
    for (qsizetype n = 0; n < valido.size(); ++n)
        EXPECT_THROW(DesserializaNdr(valido.left(n), u"x"_s), Exception) << n;
    // A trailing byte is refused too.
    EXPECT_THROW(DesserializaNdr(valido + 'x', u"x"_s), Exception);
}

// A disk that takes only part of the file (the file size limit stands for a full disk): the save
// is refused with the message of any other write failure, and no cut file is left under the name.
TEST(ArquivoNdr, GravacaoCurtaEFalha) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"Relatorio.ndr"_s);
    TDocumentoModelo d = Exemplo();
    // The two pages of Exemplo become 202, enough to pass the limit of 4096 bytes; the last check
    // confirms that size.
    for (int i = 0; i < 200; ++i)
        d.Paginas.push_back(d.Paginas.front());
    struct rlimit antes {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, which is the case GravaNdr has to handle.
    const auto sinalAntes = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    struct rlimit limite = antes;
    limite.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString mensagem;
    try {
        GravaNdr(d, arquivo);
    } catch (const Exception& e) {
        mensagem = e.Message();
    }
    // Limit and signal go back before the expectations, whose own output may be going to a file.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinalAntes);
    EXPECT_EQ(mensagem, u"Não foi possível gravar o arquivo "_s + arquivo + u'.');
    EXPECT_FALSE(QFile::exists(arquivo));
    // with room, the same document is written whole
    GravaNdr(d, arquivo);
    EXPECT_GT(QFile(arquivo).size(), 4096);
}
