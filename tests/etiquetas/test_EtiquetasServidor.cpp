// Labels through ServerLumetra: the entity selection with its birthday range, entity labels to a
// label-printer capture and to a PDF, the three designers (defaults, checks, export and import of
// a layout with new keys) and the document templates (macro check, colours, export and import),
// with pictures of the forms in the build folder.
#include "FixtureEmpresas.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRichEdit.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FCadConfiguracaoDocumentos.h"
#include "reports/FCadConfiguracaoEtiquetas.h"
#include "reports/FCadConfiguracaoEtiquetasGrafica.h"
#include "reports/FLibCadConfigEtiquetasCodBarras.h"
#include "components/CLibEditNum.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/FSelEtiquetasEntidades.h"
#include "reports/FSelImpressaoEtiquetasEntidades.h"
#include "reports/LibControlesLayout.h"
#include "reports/LibAberturasEtiquetas.h"
#include "reports/LibDMGeradorEtiquetas.h"
#include "reports/RenderizadorPaginas.h"
#include "tests/support/ComandosPdf.h"
#include "tests/support/GuardaModais.h"
#include "tests/support/PosicoesPdf.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_etiquetas_servidor {

using namespace Qt::StringLiterals;

namespace {

class EtiquetasServidor : public EmpresasTeste {
protected:
    QTemporaryDir dir_;
    // Not owned: the printer takes the capture in SetUp, and this pointer is kept to read Bytes
    // after a job. It holds good as long as that layer stays installed in the printer.
    TCapturaRaw* captura_ = nullptr;
    TConfiguracaoImpressao escolha_;
    std::unique_ptr<TGuardaModais> guarda_;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogoOriginal_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::DialogoSalvar) salvarOriginal_ = TCvRelatorio::DialogoSalvar;
    decltype(TCvRelatorio::MostraArquivo) mostraOriginal_ = TCvRelatorio::MostraArquivo;

    void SetUp() override {
        EmpresasTeste::SetUp();
        auto c = std::make_unique<TCapturaRaw>();
        // The raw pointer has to be taken here: after the move below, c is empty.
        captura_ = c.get();
        TCvPrinter* p = CvPrinter();
        p->DefineCamada(std::move(c));
        p->DefineRenderizador(std::make_unique<TRenderizadorPaginas>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        escolha_.SaidaImpressora = true;
        escolha_.SaidaArquivo = false;
        escolha_.Visualizar = false;
        escolha_.NomeImpressora = u"Etiquetadora"_s;
        // Goes with the printer output set above. The tests that want a PDF set this to 0 and swap
        // SaidaImpressora and SaidaArquivo; the three are changed together.
        escolha_.Driver = 6;
        escolha_.Copias = 1;
        TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao& c) {
            // Works on a copy so that Exportando, which belongs to the job that is asking,
            // survives. Assigning escolha_ straight to c would replace it with the fixture's own
            // value. Returning true stands for a confirmed dialog.
            TConfiguracaoImpressao r = escolha_;
            r.Exportando = c.Exportando;
            c = r;
            return true;
        };
        // The job adds the extension of the output.
        TCvRelatorio::DialogoSalvar = [this](const QString&, const QString&, const QString&, int) {
            // A name without extension: the PDF tests then open "etiquetas.pdf" in the same
            // folder. The folder goes away with the fixture, so each test starts with an empty
            // one.
            return dir_.filePath(u"etiquetas"_s);
        };
        TCvRelatorio::MostraArquivo = nullptr;
        guarda_ = std::make_unique<TGuardaModais>();
    }
    void TearDown() override {
        // a dialog nobody answered was closed by the guard: the test that opened it fails
        EXPECT_TRUE(guarda_->Abertos.isEmpty()) << guarda_->Abertos.join(u", "_s).toStdString();
        // Abertos has to be read before this, since the reset destroys the guard and its list.
        guarda_.reset();
        TCvRelatorio::DialogoConfiguracao = dialogoOriginal_;
        TCvRelatorio::DialogoSalvar = salvarOriginal_;
        TCvRelatorio::MostraArquivo = mostraOriginal_;
        // SetUp does not fill these two hooks. They are emptied here so that a test which does
        // fill them hands nothing on to the next.
        TCadConfigEtiquetasBase::DialogoSalvarArquivo = nullptr;
        TCadConfigEtiquetasBase::DialogoAbrirArquivo = nullptr;
        EmpresasTeste::TearDown();
    }

    // Three entities of company 1 with a billing address (type 2): ANA born 20/03, BRUNO born
    // 20/05, and CASA LTDA, a legal person.
    void Entidades() {
        // The entities go in before the rows that point to them. CASA LTDA gets no
        // COMPLEMENTOENTIDADES row, so it has no birth date at all, which is what the birthday
        // test relies on. ANA's name carries double quotes to exercise the escaping in the
        // printer's language. Codes 1 to 3 fall within the range that Criterios asks for.
        for (const char* sql : {
                 "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, PESSOAJURIDICA, FK_EMPRESAS) "
                 "values (300, 1, 'ANA \"A\"', 'S', 'N', 'N', 1)",
                 "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, PESSOAJURIDICA, FK_EMPRESAS) "
                 "values (301, 2, 'BRUNO', 'S', 'N', 'N', 1)",
                 "insert into ENTIDADES (PK, CODIGO, NOME, CLIENTE, FORNECEDOR, PESSOAJURIDICA, FK_EMPRESAS) "
                 "values (302, 3, 'CASA LTDA', 'S', 'N', 'S', 1)",
                 "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (600, 300, "
                 "'1980-03-20')",
                 "insert into COMPLEMENTOENTIDADES (PK, FK_ENTIDADES, DATANASCIMENTO) values (601, 301, "
                 "'1980-05-20')",
                 "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, NUMERO, "
                 "CIDADE, CEP) "
                 "values (700, 300, 2, 'RUA A', '1', 'RECIFE', '50000-000')",
                 "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, NUMERO, "
                 "CIDADE, CEP) "
                 "values (701, 301, 2, 'RUA B', '2', 'OLINDA', '53000-000')",
                 "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, NUMERO, "
                 "CIDADE, CEP) "
                 "values (702, 302, 2, 'RUA C', '3', 'RECIFE', '50100-000')",
             })
            Executa(QString::fromLatin1(sql));
    }

    // A layout of the entity label type with items; answers its key.
    int Layout(int Pk, int Padrao, int Colunas, double Largura, double Altura) {
        // The key fills three places: Layout(920, ...) gives PK 920, CODIGO 920 and the
        // description "ETIQUETA 920", on which the import test depends. The chain below fills the
        // markers in ascending order, and ALTURA comes before LARGURA there although the
        // parameters come the other way round. GRAFICA is 'S' for Padrao 2 alone. The fixed left
        // margin of 5, top margin of 10 and temperature of 7 turn up again in the expected
        // outputs.
        Executa(
            u"insert into CONFIGURACAOETIQUETAS (PK, CODIGO, DESCRICAO, FK_TIPOETIQUETA, FK_PADRAOETIQUETA, "
            "ALTURA, LARGURA, COLUNAS, LINHASPORPAGINA, LINHASPORPOLEGADA, COMPACTADO, MARGEMSUPERIOR, "
            "MARGEMINFERIOR, MARGEMESQUERDA, PAPELCARTA, TEMPERATURA, ESPACOENTRECARREIRAS, GRAFICA) values "
            "(%1, %1, 'ETIQUETA %1', 1, %2, %3, %4, %5, 66, 6, 'N', 10, 10, 5, 'N', 7, 0, '%6')"_s.arg(Pk)
                .arg(Padrao)
                .arg(Altura)
                .arg(Largura)
                .arg(Colunas)
                .arg(Padrao == 2 ? u"S"_s : u"N"_s));
        return Pk;
    }
    // An item takes its content from a field or from an expression; callers pass one, and the
    // empty one is stored as null. Single quotes are doubled in Expressao but not in Campo, so
    // Campo has to be a plain column name. Formato fills the third marker, ahead of Linha and
    // Coluna, though it is the last parameter.
    void Item(int Pk, int Layout, double Linha, double Coluna, const QString& Campo, const QString& Expressao,
              int Formato = 1) {
        // The font size 9 and black colour written here are the starting point of the designer
        // tests, and FONTE 2 shows up in the printer commands. The doubles are written with a
        // decimal point whatever the locale, since a plain marker does not use it: 1.5 goes into
        // the statement as 1.5.
        Executa(
            u"insert into CAMPOSETIQUETA (PK, FK_CONFIGURACAOETIQUETAS, FK_TIPOCAMPO, "
            u"FK_FORMATOIMPRESSAOCAMPO, "
            "LINHA, COLUNA, CAMPO, EXPRESSAO, POSICAOINICIAL, POSICAOFINAL, INTEIROS, DECIMAIS, "
            "SEPARADORMILHAR, "
            "ZEROSAESQUERDA, ANO4DIGITOS, FONTE, SUBTIPOFONTE, ROTACAO, REVERSO, CODBARRASVISIVEL, ALTURA, "
            "COMPRIMENTO, NOMEFONTE, TAMANHOFONTE, CORFONTE, ALINHAMENTO) values "
            "(%1, %2, 1, %3, %4, %5, %6, %7, 0, 0, 0, 0, 'S', 'N', 'N', 2, 0, 0, 'N', 'N', 5, 40, 'Arial', "
            "9, "
            "'clBlack', 'E')"_s.arg(Pk)
                .arg(Layout)
                .arg(Formato)
                .arg(Linha)
                .arg(Coluna)
                .arg(Campo.isEmpty() ? u"null"_s : u"'"_s + Campo + u"'"_s)
                .arg(Expressao.isEmpty() ? u"null"_s
                                         : u"'"_s + QString(Expressao).replace(u"'"_s, u"''"_s) + u"'"_s));
    }
    // Wide criteria that let all three seeded entities through: their address type is 2 and their
    // codes 1 to 3 lie in 0 to 999999. The birthday range is left as the structure initialises it;
    // a test changes just the part it examines.
    TCriteriosEtiquetasEntidades Criterios() {
        TCriteriosEtiquetasEntidades c;
        c.FkTipoEndereco = 2;
        c.CodigoInicial = 0;
        c.CodigoFinal = 999999;
        return c;
    }
    // Walks the whole dataset and leaves it past its last row, so a caller that needs a current
    // row has to locate it again. The keys are sorted because the list comes in name order, which
    // is not what these comparisons are about.
    QList<int> Pks(TClientDataSet& ds) {
        QList<int> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(u"PK")->AsInteger();
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(EtiquetasServidor, FaixaDeAniversarioLeDiaEMesJuntos) {
    Entidades();
    struct Caso {
        const char* inicial;
        const char* final;
        QList<int> esperado;
    };
    // CASA LTDA passes any range; ANA (20/03) lies in 15/03-10/04, which compares day and month
    // together; BRUNO (20/05) does not.
    const Caso casos[] = {
        {"15/03", "10/04", {300, 302}}, {"01/01", "31/12", {300, 301, 302}}, {"21/03", "19/05", {302}}};
    // The third case is the tight one: 21/03 starts a day after ANA's 20/03 and 19/05 ends a day
    // before BRUNO's 20/05. Comparing months alone would let both in, since 3 and 5 lie within 3
    // to 5. In the first case, comparing days alone would find nobody, as no day is both at least
    // 15 and at most 10.
    for (const Caso& k : casos) {
        TCriteriosEtiquetasEntidades c = Criterios();
        c.NascimentoInicial = QString::fromLatin1(k.inicial);
        c.NascimentoFinal = QString::fromLatin1(k.final);
        // The list is already loaded when the constructor returns, so its rows can be read without
        // showing the form.
        TSelEtiquetasEntidades f(nullptr, c);
        QString prm;
        // Gathers the parameters the query really ran with, for the failure message: a wrong set
        // of keys is usually explained by them.
        for (const TParam& p : f.cdsEtiquetasEntidades()->Params())
            prm += p.Name() + u"="_s + p.Value().toString() + u" "_s;
        EXPECT_EQ(Pks(*f.cdsEtiquetasEntidades()), k.esperado)
            << k.inicial << "-" << k.final << prm.toStdString();
    }
}

TEST_F(EtiquetasServidor, EntidadesMarcadasEmImpressoraEltron) {
    Entidades();
    // Two labels of 400 side by side, each 200 high. The items below use expressions instead of
    // fields, the other way an item can get its text.
    const int l = Layout(900, 3, 2, 400, 200);
    Item(901, l, 10, 20, {}, u"NOME"_s);
    Item(902, l, 40, 20, {}, u"CIDADE"_s);
    TSelEtiquetasEntidades f(nullptr, Criterios());
    f.show();
    ASSERT_EQ(f.cdsEtiquetasEntidades()->RecordCount(), 3);
    // All marked at start; BRUNO unmarked.
    TCvClientDataSet& d = *f.cdsEtiquetasEntidades();
    // MarcaAtual works on the current row, so the cursor has to stand on BRUNO first. It toggles:
    // as the row starts marked, one call unmarks it.
    ASSERT_TRUE(d.Locate(u"PK"_s, 301));
    f.MarcaAtual();
    f.cdsOpcoes()->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(l);
    f.Confirma();
    // The stream opens with the layout's settings: D7 is its temperature and Q200 its height. In
    // the A commands that follow, x is the item's column plus the left margin, 20 + 5 = 25, and
    // the second label adds the width, 25 + 400 = 425. The y values are the item lines, 10 and 40,
    // as they stand. BRUNO must leave no gap: CASA LTDA moves up into the second column, so a
    // single P1 prints both.
    const QByteArray h = "\r\nN\r\nJF\r\nD7\r\nS2\r\nQ200,0\r\n";
    // In name order: ANA (the quotes of her name escaped), then CASA LTDA; one row of two.
    EXPECT_EQ(captura_->Bytes.toStdString(),
              (h + "A025,10,0,2,1,1,N,\"ANA \\\"A\\\"\"\r\nA025,40,0,2,1,1,N,\"RECIFE\"\r\n"
                   "A425,10,0,2,1,1,N,\"CASA LTDA\"\r\nA425,40,0,2,1,1,N,\"RECIFE\"\r\nP1\r\n")
                  .toStdString())
        << Textos.join(u" | "_s).toStdString();
    Fotografa(&f, u"SelEtiquetasEntidades"_s);
}

// A run that failed before its print leaves its parameters in the generator (it clears them only
// at the end of a print); the next run starts from its own: the labels of the delivery address
// are printed with the delivery address, not with the failed run's billing one.
TEST_F(EtiquetasServidor, ExecucaoQueFalhouNaoPassaOTipoDeEnderecoAdiante) {
    Entidades();
    // ANA now has two addresses: RECIFE under type 2 and NATAL under type 3. The city on her label
    // therefore tells which address type the run used.
    Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO, NUMERO, CIDADE, CEP) "
            "values (703, 300, 3, 'RUA D', '4', 'NATAL', '59000-000')"_s);
    const int l = Layout(921, 3, 1, 400, 200);
    Item(922, l, 10, 20, {}, u"NOME"_s);
    Item(923, l, 40, 20, {}, u"CIDADE"_s);
    // what a run of the billing address that stopped before its print left behind
    DMGeradorEtiquetas()->Parametros = {u"iFK_TipoEndereco=2"_s};
    // The sort field is part of the leftovers too. Both members are set directly on the shared
    // generator, in place of provoking a real failure halfway through a run.
    DMGeradorEtiquetas()->CamposOrdenacao = u"CIDADE"_s;
    TCriteriosEtiquetasEntidades entrega = Criterios();
    entrega.FkTipoEndereco = 3;
    TSelEtiquetasEntidades f(nullptr, entrega);
    TCvClientDataSet& d = *f.cdsEtiquetasEntidades();
    // Unmarks every row except ANA's. The loop depends on MarcaAtual leaving the cursor where it
    // is; if it moved, rows would be skipped or toggled twice.
    for (d.First(); !d.Eof(); d.Next())
        if (d.FieldByName(u"PK")->AsInteger() != 300) f.MarcaAtual();
    f.cdsOpcoes()->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(l);
    f.Confirma();
    // NATAL can only come from ANA's type 3 address. RECIFE is her type 2 city, so finding it
    // would mean that the leftover parameter had won over the criteria of this run.
    EXPECT_TRUE(captura_->Bytes.contains("\"NATAL\"")) << captura_->Bytes.toStdString();
    EXPECT_FALSE(captura_->Bytes.contains("RECIFE")) << captura_->Bytes.toStdString();
}

TEST_F(EtiquetasServidor, EntidadesEmPdf) {
    Entidades();
    const int l = Layout(910, 2, 3, 60, 30);
    // Graphic items name dataset fields, where the label-printer tests use expressions;
    // ENDERECOCOMPLETO is one the generator offers, not a column filled by Entidades.
    Item(911, l, 2, 2, u"NOME"_s, {});
    Item(912, l, 8, 2, u"ENDERECOCOMPLETO"_s, {});
    escolha_.SaidaImpressora = false;
    escolha_.SaidaArquivo = true;
    escolha_.Driver = 0;
    TSelEtiquetasEntidades f(nullptr, Criterios());
    f.cdsOpcoes()->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(l);
    f.Confirma();
    QFile pdf(dir_.filePath(u"etiquetas.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << Textos.join(u" | "_s).toStdString();
    // A file that merely exists would not be enough: the five-byte read must begin with the PDF
    // signature. Where things land on the page is left to the next test.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

// The entities' labels from a stored graphic layout land on the PDF where the layout puts them: an
// A4 sheet of 60 x 30 mm labels in 3 columns, margins left 5 and top 10, so the columns start at
// 5, 75 and 145 (the 20 mm left over split between the two gaps); the name at 2/2 of its label and
// the address at 8/2.
TEST_F(EtiquetasServidor, EntidadesEmPdfNasPosicoesDoLayout) {
    Entidades();
    const int l = Layout(920, 2, 3, 60, 30);
    Item(921, l, 2, 2, u"NOME"_s, {});
    Item(922, l, 8, 2, u"ENDERECOCOMPLETO"_s, {});
    escolha_.SaidaImpressora = false;
    escolha_.SaidaArquivo = true;
    escolha_.Driver = 0;
    TSelEtiquetasEntidades f(nullptr, Criterios());
    f.cdsOpcoes()->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(l);
    f.Confirma();
    QFile pdf(dir_.filePath(u"etiquetas.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << Textos.join(u" | "_s).toStdString();
    const QByteArrayList paginas = ComandosDoPdf(pdf.readAll());
    ASSERT_EQ(paginas.size(), 1);
    // 297 is the height of an A4 sheet in millimetres. PDF coordinates rise from the bottom of the
    // page, while a layout measures down from the top, so the height is needed to compare the two.
    const std::vector<TFormaPdf> formas = FormasDoPdf(paginas[0], 297);
    // A listing of every shape found, with its kind, left, top and text, so that a failed position
    // shows where the text went instead.
    std::string lidas;
    for (const TFormaPdf& x : formas)
        lidas += std::string(1, x.Tipo) + " " + std::to_string(x.Caixa.left()) + " " + std::to_string(x.Caixa.top()) +
                 " " + x.Texto.toStdString() + "\n";
    // the base line of a 9-point text lies under its top by less than the font's height
    const auto em = [&](double esquerda, double topo, const QString& inicio) {
        // The left edge must match to 0.01 mm, while the top has a window as high as the font: 9
        // points are 9 * 25.4 / 72 = 3.175 mm. A name expected at 12 may thus lie between 12 and
        // 15.175, and an address expected at 18 between 18 and 21.175. The windows do not overlap,
        // so one line cannot pass for the other.
        for (const TFormaPdf& x : formas)
            if (x.Tipo == 'T' && x.Texto.startsWith(inicio) && std::abs(x.Caixa.left() - esquerda) < 0.01 &&
                x.Caixa.top() > topo && x.Caixa.top() < topo + 9 * 25.4 / 72)
                return true;
        return false;
    };
    // In name order, the order in which the labels fill the row. Only the start of each text is
    // compared, because the full address goes on after the street.
    const struct {
        const char16_t* nome;
        const char16_t* endereco;
    } etiquetas[] = {{u"ANA", u"RUA A"}, {u"BRUNO", u"RUA B"}, {u"CASA LTDA", u"RUA C"}};
    for (int n = 0; n < 3; ++n) {
        // One step is a label of 60 plus a gap of 10. With the items 2 to the right of the label's
        // edge, the texts are expected at 7, 77 and 147, all in the first row.
        const double esquerda = 5 + n * 70;
        EXPECT_TRUE(em(esquerda + 2, 10 + 2, QString::fromUtf16(etiquetas[n].nome))) << n << "\n" << lidas;
        EXPECT_TRUE(em(esquerda + 2, 10 + 8, QString::fromUtf16(etiquetas[n].endereco))) << n << "\n" << lidas;
    }
}

TEST_F(EtiquetasServidor, FiltroRecusaAniversarioInvertidoEAbreALista) {
    // the code range names entities of the company: its lookups find them
    Entidades();
    TSelImpressaoEtiquetasEntidades f(nullptr);
    f.show();
    // Inverted by a single day within the same month, so the refusal has to come from the day and
    // not just from the month.
    f.cdsFiltro()->FieldByName(u"NASCINICIAL")->SetAsString(u"10/05"_s);
    f.cdsFiltro()->FieldByName(u"NASCFINAL")->SetAsString(u"09/05"_s);
    f.cdsFiltro()->FieldByName(u"CODIGOINICIAL")->SetAsInteger(1);
    f.cdsFiltro()->FieldByName(u"CODIGOFINAL")->SetAsInteger(3);
    f.cdsFiltro()->FieldByName(u"FK_TIPOENDERECO")->SetAsInteger(2);
    bool abriu = false;
    // Replaces the opening of the list by a note that it was asked for, so nothing waits for a
    // user. It refers to a local variable, which is why it is emptied again before the test ends.
    TSelImpressaoEtiquetasEntidades::MostraLista = [&](QDialog&) { abriu = true; };
    f.Pesquisa();
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(Textos.contains(u"Nascimento Inicial Maior que Nascimento Final"_s))
        << Textos.join(u" | "_s).toStdString();
    // Only the end date is corrected and the same form searches again: a refusal must leave the
    // filter filled in and usable.
    f.cdsFiltro()->FieldByName(u"NASCFINAL")->SetAsString(u"11/05"_s);
    f.Pesquisa();
    EXPECT_TRUE(abriu) << Textos.join(u" | "_s).toStdString();
    const TCriteriosEtiquetasEntidades c = f.Criterios();
    EXPECT_EQ(c.NascimentoInicial, u"10/05"_s);
    EXPECT_EQ(c.NascimentoFinal, u"11/05"_s);
    // None of these five was touched by the test, so this pins the form's initial choices: both
    // kinds of person, customers and suppliers on, carriers off.
    EXPECT_TRUE(c.PessoaFisica && c.PessoaJuridica && c.Cliente && c.Fornecedor && !c.Transportadora);
    TSelImpressaoEtiquetasEntidades::MostraLista = nullptr;
    Fotografa(&f, u"SelImpressaoEtiquetasEntidades"_s);
}

TEST_F(EtiquetasServidor, OsTresDesignersEOsPadroes) {
    Executa(
        u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) values (1, 15, 'S', 0)"_s);
    {
        // Each designer lives in its own block, so it is closed and destroyed before the next one
        // opens. Inicializa(0) opens it without a layout; the other tests pass the key of a stored
        // one.
        TCadConfiguracaoEtiquetas f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        f.show();
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.cds()->State(), dsInsert);
        // The designer itself decides the kind of layout a new record gets: 1 here, 2 in the
        // graphic designer below. Layout in this fixture uses the same values.
        EXPECT_EQ(f.cds()->FieldByName(u"FK_PADRAOETIQUETA")->AsInteger(), 1);
        EXPECT_EQ(f.cds()->FieldByName(u"LINHASPORPAGINA")->AsInteger(), 66);
        // an item needs the label type first
        f.ToolBarCampos->BotaoInclue->Click();
        EXPECT_TRUE(Textos.contains(u"Tipo da Etiqueta não definido."_s))
            << Textos.join(u" | "_s).toStdString();
        Fotografa(&f, u"CadConfiguracaoEtiquetas"_s);
    }
    {
        TCadConfiguracaoEtiquetasGrafica f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        f.show();
        f.ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f.cds()->FieldByName(u"FK_PADRAOETIQUETA")->AsInteger(), 2);
        EXPECT_EQ(f.cds()->FieldByName(u"MARGEMESQUERDA")->AsFloat(), 5);
        Fotografa(&f, u"CadConfiguracaoEtiquetasGrafica"_s);
    }
    {
        TLibCadConfigEtiquetasCodBarras f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        f.show();
        f.ToolBar->BotaoInclue->Click();
        // These defaults differ by designer: a new label-printer layout starts 184 high with
        // temperature 7, where the graphic one was checked for its left margin of 5.
        EXPECT_EQ(f.cds()->FieldByName(u"ALTURA")->AsFloat(), 184);
        EXPECT_EQ(f.cds()->FieldByName(u"TEMPERATURA")->AsInteger(), 7);
        Fotografa(&f, u"LibCadConfigEtiquetasCodBarras"_s);
    }
}

// Exports a layout with its details to text, then imports it into the same database, where the
// original keys are taken. The import has to create new keys and hang the copied details on the
// new layout, leaving the original as it was.
TEST_F(EtiquetasServidor, LayoutGraficoExportadoEImportadoComNovasChaves) {
    const int l = Layout(920, 2, 3, 60, 30);
    Item(921, l, 2, 2, u"NOME"_s, {});
    Executa(u"insert into IMAGENSETIQUETAS (PK, FK_CONFIGURACAOETIQUETAS, FK_TIPOIMAGEM, TOPO, ESQUERDA, "
            u"LARGURA, "
            "ALTURA, ESPESSURALINHA, COR, CORBORDA, ORDEM) values (930, 920, 6, 0, 0, 58, 28, 1, 'clBlack', "
            "'clBlack', 1)"_s);
    Executa(u"insert into IMAGENSETIQUETAS (PK, FK_CONFIGURACAOETIQUETAS, FK_TIPOIMAGEM, TOPO, ESQUERDA, "
            u"LARGURA, "
            "ALTURA, ESPESSURALINHA, COR, CORBORDA, ORDEM) values (931, 920, 3, 15, 0, 58, 0, 1, 'clBlack', "
            "'clBlack', 2)"_s);
    TCadConfiguracaoEtiquetasGrafica f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    const QString arquivo = dir_.filePath(u"layout.txt"_s);
    ASSERT_TRUE(f.ExportaArquivo(arquivo));
    QFile a(arquivo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(a.readAll());
    // A section header names the dataset and its table, then the master dataset and the linking
    // field. The layout is the master, so those last two parts are empty, which explains the two
    // dots in a row.
    EXPECT_EQ(texto.count(u"@@@cdsConfiguracaoEtiquetas-G_ConfiguracaoEtiquetas..@@@"_s), 1);
    EXPECT_EQ(
        texto.count(
            u"@@@cdsCamposEtiqueta-G_CamposEtiqueta.cdsConfiguracaoEtiquetas.Fk_ConfiguracaoEtiquetas@@@"_s),
        1);
    EXPECT_EQ(
        texto.count(
            u"@@@cdsImagensEtiqueta-G_ImagensEtiquetas.cdsConfiguracaoEtiquetas.Fk_ConfiguracaoEtiquetas@@@"_s),
        1);
    // One mark closes each record: one layout, one item and two images make 4.
    EXPECT_EQ(texto.count(u"$$$"_s), 4);
    // Keys are exported blank so that none can collide on import. A record's first line follows
    // either a section header or the end of the previous record: three follow headers, and the
    // second image follows a mark, 3 + 1 = 4.
    EXPECT_EQ(texto.count(u"@@@\r\nPK=\r\n"_s) + texto.count(u"$$$\r\nPK=\r\n"_s), 4);
    a.close();
    f.ImportaArquivo(arquivo);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOETIQUETAS"_s), 2)
        << Textos.join(u" | "_s).toStdString();
    // Counting details that do not belong to 920 tells a proper copy from one whose rows were
    // attached to the original layout: one item and two images must hang on the new key.
    EXPECT_EQ(Conta(u"select count(*) from CAMPOSETIQUETA where FK_CONFIGURACAOETIQUETAS <> 920"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from IMAGENSETIQUETAS where FK_CONFIGURACAOETIQUETAS <> 920"_s), 2);
    // The code is unique like the key, so the copy takes the next one, 920 + 1 = 921, while its
    // description keeps the old number.
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOETIQUETAS where PK <> 920 and CODIGO = 921 and "
                    "DESCRICAO = 'ETIQUETA 920'"_s),
              1);
}

TEST_F(EtiquetasServidor, DesignerGraficoFonteCoresEObjetosPorTipo) {
    const int l = Layout(940, 2, 3, 60, 30);
    Item(941, l, 2, 2, u"NOME"_s, {});
    Executa(u"insert into IMAGENSETIQUETAS (PK, FK_CONFIGURACAOETIQUETAS, FK_TIPOIMAGEM, TOPO, ESQUERDA, LARGURA, "
            "ALTURA, ESPESSURALINHA, COR, CORBORDA, ORDEM) values (950, 940, 3, 15, 0, 58, 0, 1, 'clBlack', "
            "'clBlack', 1)"_s);
    QFont escolhida(u"Courier"_s);
    escolhida.setPointSize(14);
    escolhida.setBold(true);
    // Stands for a user who picks 14-point bold Courier in red. The colour dialog below answers
    // blue, so the checks can tell which of the two dialogs set the item's colour.
    DialogoFonteLayout = [&](QFont& f, QColor& c) {
        f = escolhida;
        c = QColor(255, 0, 0);
        return true;
    };
    DialogoCorLayout = [](QColor& c) {
        c = QColor(0, 0, 255);
        return true;
    };
    // Runs on every way out, including a failed ASSERT, which returns at once. It is declared
    // after the font its hook refers to and before the form, so the form goes first, then the
    // hooks, then the font.
    const auto fim = qScopeGuard([] {
        DialogoFonteLayout = nullptr;
        DialogoCorLayout = nullptr;
    });
    TCadConfiguracaoEtiquetasGrafica f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    f.show();
    // The order matters: the layout is put into editing first, and then the item's own toolbar can
    // open the item.
    f.ToolBar->BotaoAltera->Click();
    f.ToolBarCampos->BotaoAltera->Click();
    ASSERT_EQ(f.cdsCamposEtiqueta()->State(), dsEdit);
    f.BtnFonte->click();
    TClientDataSet& c = *f.cdsCamposEtiqueta();
    // The choice has to reach two places: the item's fields, which are what gets saved, and the
    // sample text, which shows the user the result.
    EXPECT_EQ(c.FieldByName(u"TAMANHOFONTE")->AsInteger(), 14);
    EXPECT_EQ(c.FieldByName(u"FONTENEGRITO")->AsString(), u"S"_s);
    EXPECT_EQ(c.FieldByName(u"CORFONTE")->AsString(), NomeDaCor(QColor(255, 0, 0)));
    EXPECT_TRUE(f.LExemplo->font().bold());
    EXPECT_EQ(f.LExemplo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    f.BtnCorFonte->click();
    // The colour button replaces the red that came with the font, and the panel beside it follows
    // the field.
    EXPECT_EQ(c.FieldByName(u"CORFONTE")->AsString(), NomeDaCor(QColor(0, 0, 255)));
    EXPECT_EQ(f.PnlCorFonte->palette().color(QPalette::Window), QColor(0, 0, 255));
    Fotografa(&f, u"CadConfiguracaoEtiquetasGrafica_Fonte"_s);
    // The item's change is dropped before turning to the images, so that one detail is in editing
    // at a time.
    f.ToolBarCampos->BotaoCancela->Click();

    // a horizontal line: colour, no border colour, no height
    f.ToolBarImagens->BotaoAltera->Click();
    ASSERT_EQ(f.cdsImagensEtiqueta()->State(), dsEdit);
    // These states match the row for kind 3 in the table of HabilitacaoObjetos further down: a
    // horizontal line has a width, thickness and colour, but no height, picture or border colour.
    EXPECT_TRUE(f.BtnCor->isEnabled());
    EXPECT_FALSE(f.BtnCorBorda->isEnabled());
    EXPECT_FALSE(f.DbENAlturaImagem->isEnabled());
    EXPECT_FALSE(f.DbLCImagem->isEnabled());
    f.BtnCor->click();
    EXPECT_EQ(f.cdsImagensEtiqueta()->FieldByName(u"COR")->AsString(), NomeDaCor(QColor(0, 0, 255)));
    EXPECT_EQ(f.PnlCor->palette().color(QPalette::Window), QColor(0, 0, 255));
}

// Leaving "Tamanho" with a size other than the one it had on entry opens the font dialog; leaving
// it unchanged does not.
TEST_F(EtiquetasServidor, DesignerGraficoTamanhoAlteradoAbreFonte) {
    const int l = Layout(960, 2, 3, 60, 30);
    Item(961, l, 2, 2, u"NOME"_s, {});
    int aberturas = 0;
    // Counts the openings and answers false, as if the user had cancelled, so any change to the
    // item comes from the typing alone.
    DialogoFonteLayout = [&](QFont&, QColor&) {
        ++aberturas;
        return false;
    };
    const auto fim = qScopeGuard([] { DialogoFonteLayout = nullptr; });
    TCadConfiguracaoEtiquetasGrafica f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    MostraJanela(f);
    f.ToolBar->BotaoAltera->Click();
    f.ToolBarCampos->BotaoAltera->Click();
    ASSERT_EQ(f.cdsCamposEtiqueta()->State(), dsEdit);
    // Enters the size field, types if there is something to type, and leaves with Tab. An empty
    // text means passing through. Events are processed after the focus is set, so that the size on
    // entry is known before the first key arrives, and again after Tab, so that leaving has been
    // dealt with before the checks.
    const auto digita = [&](const QString& Texto) {
        f.DbENTamanhoFonte->setFocus();
        QApplication::processEvents();
        if (!Texto.isEmpty()) {
            f.DbENTamanhoFonte->selectAll();
            QTest::keyClicks(f.DbENTamanhoFonte, Texto);
        }
        QTest::keyClick(f.DbENTamanhoFonte, Qt::Key_Tab);
        QApplication::processEvents();
    };
    // The item was stored with size 9, so 12 is a change and the dialog opens once.
    digita(u"12"_s);
    EXPECT_EQ(aberturas, 1);
    // the dialog cancelled: the size typed stays
    EXPECT_EQ(f.cdsCamposEtiqueta()->FieldByName(u"TAMANHOFONTE")->AsInteger(), 12);
    EXPECT_EQ(f.LExemplo->font().pointSize(), 12);
    // The size on entry is now 12 and stays 12. Were it still compared with the 9 the item was
    // loaded with, the dialog would open a second time here.
    digita(QString());
    EXPECT_EQ(aberturas, 1);
    f.ToolBarCampos->BotaoCancela->Click();
    f.ToolBar->BotaoCancela->Click();
}

// Needs no database or form, hence no fixture: the rule is a plain function of the object's kind.
// The last row, kind 0, covers an object whose kind is not chosen yet, for which everything is
// off.
TEST(HabilitacaoObjetos, MedidasECoresPorTipo) {
    // kind: height, width, image, thickness, colour, border colour
    const std::tuple<int, bool, bool, bool, bool, bool, bool> casos[] = {
        {1, true, true, true, false, false, false},  {2, true, true, false, true, true, false},
        {3, false, true, false, true, true, false},  {4, true, false, false, true, true, false},
        {5, true, false, false, true, true, true},   {6, true, true, false, true, true, true},
        {7, true, false, false, true, true, true},   {8, true, true, false, true, true, true},
        {0, false, false, false, false, false, false}};
    for (const auto& [tipo, altura, largura, imagem, espessura, cor, borda] : casos) {
        const THabilitacaoObjeto h = HabilitacaoTipoObjeto(tipo);
        EXPECT_EQ(h.Altura, altura) << tipo;
        EXPECT_EQ(h.Largura, largura) << tipo;
        EXPECT_EQ(h.Imagem, imagem) << tipo;
        EXPECT_EQ(h.Espessura, espessura) << tipo;
        EXPECT_EQ(h.Cor, cor) << tipo;
        EXPECT_EQ(h.CorBorda, borda) << tipo;
    }
}

TEST_F(EtiquetasServidor, DocumentoMacrosCoresExportacaoEImportacao) {
    // The columns of this select, NOME and CODIGO, are the names a macro in the document may use;
    // any other name must be refused.
    Executa(u"insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (9080, 9080, 'CLIENTES', "
            "'select E.NOME as NOME, E.CODIGO as CODIGO from ENTIDADES E')"_s);
    Executa(
        u"insert into CONFIGURACAODOCUMENTOS (PK, CODIGO, DESCRICAO, FK_SELECTSRELATORIOS, TEXTODOCUMENTO, "
        "FLAGSISTEMA, COMPACTADO, LINHASPORPOLEGADA) values (81, 12, 'CARTA', 9080, 'Prezado [[NOME]], ok', "
        "'S', 'S', 6)"_s);
    TCadConfiguracaoDocumentos f(nullptr);
    ASSERT_TRUE(f.Inicializa(81));
    f.show();
    // The field names have to be known before ValidaTexto is called, since macros are checked
    // against them.
    f.CarregaQuery(9080);
    struct Caso {
        const char16_t* texto;
        bool valido;
        // Where the cursor must stand after a refusal, counted from 0: at the opening brackets of
        // the macro at fault. Accepted texts carry -1, which is not compared.
        int caret;
        bool vazia;
    };
    // In the last text the first macro is sound and the second is not closed. Its brackets open at
    // position 13, so the cursor must go there and not to the first macro at 2. An empty macro
    // gives a message of its own besides the general one.
    const Caso casos[] = {{u"sem macro", true, -1, false},
                          {u"Oi [[NOME]] e [[CODIGO]]", true, -1, false},
                          {u"Oi [[BAIRRO]]", false, 3, false},
                          {u"Oi [[]] fim", false, 3, true},
                          {u"A [[NOME]] e [[NOME", false, 13, false}};
    for (const Caso& k : casos) {
        // Without this, a message from an earlier case would satisfy or spoil the checks of the
        // current one.
        Textos.clear();
        f.RETexto->setPlainText(QString::fromUtf16(k.texto));
        EXPECT_EQ(f.ValidaTexto(), k.valido) << QString::fromUtf16(k.texto).toStdString();
        if (k.valido) continue;
        EXPECT_EQ(f.RETexto->textCursor().position(), k.caret) << QString::fromUtf16(k.texto).toStdString();
        EXPECT_EQ(Textos.contains(u"Macro vazia."_s), k.vazia);
        EXPECT_TRUE(Textos.contains(u"Erro na expressão."_s));
    }
    // By position: the opening brackets are 3 and 4, NOME is 5 to 8, the closing brackets 9 and
    // 10, and "fim" starts at 12. The checks below take both outer brackets, which must be
    // coloured with the name, and a letter on either side, which must not.
    f.RETexto->setPlainText(u"Oi [[NOME]] fim"_s);
    f.ColoreMacros(0);
    const auto cor = [&](int p) {
        QTextCursor c(f.RETexto->document());
        // A cursor reports the format of the character before it, so reading the character at p
        // means standing at p + 1.
        c.setPosition(p + 1);
        return c.charFormat().foreground().color();
    };
    EXPECT_EQ(cor(0), QColor(Qt::black));
    EXPECT_EQ(cor(3), QColor(Qt::blue));
    EXPECT_EQ(cor(10), QColor(Qt::blue));
    EXPECT_EQ(cor(12), QColor(Qt::black));
    Fotografa(&f, u"CadConfiguracaoDocumentos"_s);

    f.CarregaQuery(9080);
    f.MostraListaCampos();
    ASSERT_EQ(f.LBCampos->count(), 2);
    // The list is in alphabetical order: the select gives NOME first, yet CODIGO heads the list.
    EXPECT_EQ(f.LBCampos->item(0)->text(), u"CODIGO"_s);

    const QString arquivo = dir_.filePath(u"doc.txt"_s);
    ASSERT_TRUE(f.ExportaArquivo(arquivo));
    QFile a(arquivo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray t = a.readAll();
    // The file opens with the number of records, then the section header and a blank key, in the
    // same form as the exported layouts.
    EXPECT_TRUE(
        t.startsWith("Registros: 1\r\n@@@cdsConfiguracaoDocumentos-G_ConfiguracaoDocumentos..@@@\r\nPK=\r\n"))
        << t.toStdString();
    a.close();
    f.ImportaArquivo(arquivo);
    // The original, PK 81, is left out of the count, so exactly one new row must carry the same
    // description and text, with the macro brackets unharmed.
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAODOCUMENTOS where PK <> 81 and DESCRICAO = 'CARTA' and "
                    "TEXTODOCUMENTO = 'Prezado [[NOME]], ok'"_s),
              1)
        << Textos.join(u" | "_s).toStdString();
    try {
        f.ImportaArquivo(dir_.filePath(u"nada.txt"_s));
        // Reached only if the missing file raised nothing. The import must refuse it with an
        // exception whose message ends as checked below; what stands before that ending is left
        // open.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(u" não existe."_s));
    }
}

TEST_F(EtiquetasServidor, DocumentoDeVariasLinhasVoltaIgualECortadoNaoEntra) {
    Executa(u"insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (9081, 9081, 'CLIENTES', "
            "'select E.NOME as NOME from ENTIDADES E')"_s);
    // the text as a user writes it in the editor: several lines, a blank one, "$$$" and "=" inside
    const QString texto = u"Prezado [[NOME]],\r\n<<b|Atenção|b>> ao prazo.\r\n\r\n$$$\r\nTotal = 10\r\nAtenciosamente"_s;
    Executa(u"insert into CONFIGURACAODOCUMENTOS (PK, CODIGO, DESCRICAO, FK_SELECTSRELATORIOS, TEXTODOCUMENTO, "
            "FLAGSISTEMA, COMPACTADO, LINHASPORPOLEGADA) values (82, 13, 'AVISO', 9081, 'x', 'N', 'N', 6)"_s);
    // Quotes are doubled here because the text becomes part of the statement; the comparison
    // further down uses the text as it was before that.
    Executa(u"update CONFIGURACAODOCUMENTOS set TEXTODOCUMENTO = '%1' where PK = 82"_s.arg(
        QString(texto).replace(u"'"_s, u"''"_s)));
    TCadConfiguracaoDocumentos f(nullptr);
    ASSERT_TRUE(f.Inicializa(82));
    const QString arquivo = dir_.filePath(u"aviso.txt"_s);
    ASSERT_TRUE(f.ExportaArquivo(arquivo));
    f.ImportaArquivo(arquivo);
    // Checked before the text is read: with no copy, or with two, the value below would say
    // nothing about this import.
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAODOCUMENTOS where PK <> 82 and DESCRICAO = 'AVISO'"_s), 1)
        << Textos.join(u" | "_s).toStdString();
    // The whole text must come back, line breaks and blank line included. Its fourth line is
    // "$$$", the same mark that ends a record in the file, so an import that took it for the end
    // would lose everything after it.
    EXPECT_EQ(Valor(u"select TEXTODOCUMENTO from CONFIGURACAODOCUMENTOS where PK <> 82 and DESCRICAO = 'AVISO'"_s)
                  .toString(),
              texto);

    // the same file cut short, empty, or of another kind: refused, naming what is wrong, and nothing stored
    QFile a(arquivo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray inteiro = a.readAll();
    a.close();
    // Four damaged files: cut a little past the middle, short of its last 4 bytes, empty, and
    // binary data. The second is the hardest to notice, as nearly everything is there. The length
    // 11 is given for the binary one because it starts with a zero byte, where a plain string
    // would end.
    const QByteArray conteudos[] = {inteiro.left(inteiro.size() * 55 / 100), inteiro.left(inteiro.size() - 4),
                                    QByteArray(), QByteArray("\x00\x01\xff\xfeGIF89a\x02", 11)};
    for (const QByteArray& c : conteudos) {
        const QString ruim = dir_.filePath(u"ruim.txt"_s);
        QFile r(ruim);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly | QIODevice::Truncate));
        r.write(c);
        // Closing writes out what is still buffered, so the import sees the full contents.
        r.close();
        QString mensagem;
        try {
            f.ImportaArquivo(ruim);
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
        }
        // The message stays empty if the import returned normally, so this requires both an
        // exception and some text in it.
        EXPECT_FALSE(mensagem.isEmpty()) << c.size();
        // Two rows are the original and the good import above. A third would mean that part of a
        // bad file had been stored.
        EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAODOCUMENTOS where DESCRICAO = 'AVISO'"_s), 2) << c.size();
    }
}

TEST_F(EtiquetasServidor, OpcoesDoMenuRegistradas) {
    // Has to run first: the names below are looked up among the openings registered by this call.
    RegistraAberturasEtiquetas();
    for (const QString& n : {u"AbreLibCadConfigEtiquetas"_s, u"AbreLibCadConfigEtiquetasGrafica"_s,
                             u"AbreLibCadConfigEtiquetaCodBarras"_s, u"AbreLibCadConfigDocumentos"_s,
                             u"AbreSelImpressaoEtiquetasEntidades"_s})
        EXPECT_TRUE(AberturaRegistrada(n)) << n.toStdString();
}

// Items are checked against the label when they are entered; a label made lower or narrower
// afterwards is checked against the items it keeps when it is saved, and nothing is stored.
TEST_F(EtiquetasServidor, EtiquetaReduzidaDepoisDosItensERecusadaAoGravar) {
    const int l = Layout(950, 1, 1, 40, 10);
    Item(951, l, 3, 12, u"NOME"_s, {});
    Item(952, l, 8, 30, u"CIDADE"_s, {});
    struct Caso {
        const char* altura;
        const char* largura;
        const char* mensagem; // empty: saved
    };
    const Caso casos[] = {
        {"5", "40", "Linha maior a Altura da Etiqueta"},        // line 8 below a label of 5
        {"10", "20", "Coluna maior que a Largura da Etiqueta"}, // column 30 right of a label of 20
        {"8", "30", ""},                                        // both on the edge
    };
    TCadConfiguracaoEtiquetas f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    f.show();
    // Tab matters as much as the digits: leaving the field is what hands the typed value over to
    // the record.
    const auto digita = [](TCvDbEditNum* e, const char* valor) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(valor));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // One form goes through all the cases in turn. The two refused ones are cancelled, so each
    // case starts from the stored 10/40, and the one that is saved comes last.
    for (const Caso& c : casos) {
        Textos.clear();
        QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
        // Estado is 2 while a record is being changed and 0 when it is at rest; a save that worked
        // can be told from a refused one by it.
        ASSERT_EQ(f.ToolBar->Estado, 2);
        digita(f.DbENAltura, c.altura);
        digita(f.DbENLargura, c.largura);
        QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
        const QString esperado = QString::fromUtf8(c.mensagem);
        if (esperado.isEmpty()) {
            EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Valor(u"select cast(ALTURA as integer) || '/' || cast(LARGURA as integer) from CONFIGURACAOETIQUETAS where PK = 950"_s)
                          .toString(),
                      u"8/30"_s);
        } else {
            // A refusal must leave the form in editing with the user's values, while the table
            // still holds the old measures, as the query below confirms.
            EXPECT_EQ(f.ToolBar->Estado, 2) << c.altura << "/" << c.largura;
            EXPECT_TRUE(Textos.contains(esperado)) << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Valor(u"select cast(ALTURA as integer) || '/' || cast(LARGURA as integer) from CONFIGURACAOETIQUETAS where PK = 950"_s)
                          .toString(),
                      u"10/40"_s);
            // The next case presses the change button again, which needs the toolbar at rest.
            QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
            ASSERT_EQ(f.ToolBar->Estado, 0);
        }
    }
}

// The format of a label-printer item chosen in its lookup: passing through changes nothing; a
// bar code brings its defaults; after a cancelled change the same choice brings them again.
TEST_F(EtiquetasServidor, FormatoDoItemNaEtiquetadoraTambemDepoisDeCancelar) {
    const int l = Layout(960, 3, 3, 272, 184);
    Item(961, l, 10, 10, {}, u"NOME"_s, 1);
    // Item stores a height of 5 and a length of 40. They are cleared so that the bar code's height
    // of 32 can only come from its defaults, and so that the starting values are those of a plain
    // text.
    Executa(u"update CAMPOSETIQUETA set ALTURA = 0, COMPRIMENTO = 0 where PK = 961"_s);
    TLibCadConfigEtiquetasCodBarras f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    f.show();
    TClientDataSet& c = *f.cdsCamposEtiqueta();
    // Six values in a fixed order: format, height, wide bar, narrow bar, font, subtype. The bar
    // widths are not filled by Item and still read as 0 here.
    const auto valores = [&] {
        QStringList v;
        for (const char16_t* n : {u"FK_FORMATOIMPRESSAOCAMPO", u"ALTURA", u"LARGURABARRALARGA", u"LARGURABARRAFINA",
                                  u"FONTE", u"SUBTIPOFONTE"})
            v << QString::number(c.FieldByName(QString::fromUtf16(n))->AsInteger());
        return v.join(u' ');
    };
    // With a code it types the choice and leaves; with nullptr the focus merely enters and leaves.
    // Both end with Tab, since leaving the lookup is the moment at which defaults might be
    // applied.
    const auto escolheFormato = [&](const char* codigo) {
        f.DbLCFormato->SetFocus();
        if (codigo) {
            f.DbLCFormato->Edit()->selectAll();
            QTest::keyClicks(f.DbLCFormato->Edit(), QString::fromLatin1(codigo));
        }
        QTest::keyClick(f.DbLCFormato->Edit(), Qt::Key_Tab);
    };
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    QTest::mouseClick(f.ToolBarCampos->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(c.State(), dsEdit);
    // format 1 (text), height and widths 0, font 2, subtype 0
    const QString texto = u"1 0 0 0 2 0"_s;
    ASSERT_EQ(valores(), texto);
    escolheFormato(nullptr); // the focus only passes
    EXPECT_EQ(valores(), texto);
    // hand-worked from the ELP defaults: height 32, wide 5, narrow 2, font and subtype 0
    const QString barras = u"5 32 5 2 0 0"_s;
    escolheFormato("5");
    EXPECT_EQ(valores(), barras) << Textos.join(u" | "_s).toStdString();
    // Passing through after the choice must not touch the values either: the format is still 5, so
    // nothing has changed since the field was entered.
    escolheFormato(nullptr);
    EXPECT_EQ(valores(), barras);
    QTest::mouseClick(f.ToolBarCampos->BotaoCancela, Qt::LeftButton);
    ASSERT_EQ(c.State(), dsBrowse);
    // The cancel restores the stored text format. If the form went on remembering 5 as the last
    // format seen, typing 5 again would look like no change and the defaults would not come.
    EXPECT_EQ(valores(), texto);
    QTest::mouseClick(f.ToolBarCampos->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(c.State(), dsEdit);
    escolheFormato("5");
    EXPECT_EQ(valores(), barras) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(f.ToolBarCampos->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
}

// "R" shifts the items of a layout being edited, and the save keeps the shift; while the layout is
// only browsed the button is off (a shift there was lost without a word when the form closed).
TEST_F(EtiquetasServidor, ReposicionaSoComOLayoutEmEdicao) {
    const int l = Layout(990, 1, 1, 40, 10);
    Item(991, l, 3, 12, u"NOME"_s, {});
    Item(992, l, 8, 30, u"CIDADE"_s, {});
    TCadConfiguracaoEtiquetas f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    MostraJanela(f);
    int perguntas = 0;
    // Takes the place of the dialog: it counts how often it is asked and confirms a shift of 1.
    MostraReposicionaLinhaColuna2 = [&](TLibReposicionaLinhaColuna2& d) {
        ++perguntas;
        d.ENDeslocamento->SetAsFloat(1);
        return true;
    };
    EXPECT_FALSE(f.BtnReposiciona->isEnabled());
    // The click is tried even though the button is off: neither the question nor a pending change
    // may result from it.
    QTest::mouseClick(f.BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(f.cds()->ChangeCount(), 0);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    EXPECT_TRUE(f.BtnReposiciona->isEnabled());
    QTest::mouseClick(f.BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(perguntas, 1);
    QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
    // The hook refers to a local counter, so it is emptied before that goes out of scope.
    MostraReposicionaLinhaColuna2 = nullptr;
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f.BtnReposiciona->isEnabled());
    EXPECT_EQ(Valor(u"select list(cast(LINHA as integer)) from (select LINHA from CAMPOSETIQUETA where "
                    "FK_CONFIGURACAOETIQUETAS = 990 order by LINHA)"_s)
                  .toString()
                  .toStdString(),
              "4,9");
}

TEST_F(EtiquetasServidor, ReposicionaLinhasNoGraficoPeloDialogoDecimal) {
    const int l = Layout(940, 2, 1, 60, 30);
    // The first item is to move, and the other two are to stay, each for its own reason: 942 sits
    // so low that the shift would take it past the limit, and 943 lies at column 50, outside the
    // range of columns asked for.
    Item(941, l, 1.5, 2, u"NOME"_s, {});
    Item(942, l, 999, 4, u"CIDADE"_s, {});
    Item(943, l, 3, 50, u"CEP"_s, {});
    // A stand-in for the decimal dialog of the printed-form designers: lines, +2,5 on columns 0-10.
    QVariantList pedido;
    RegistraAbertura(u"AbreLibReposicionaLinhaColuna"_s, [&](QWidget*, const QVariantList& a) {
        pedido = a;
        // The answer as the form reads it: confirmed, lines, a shift of 2.5, lines from 0 to 999.9
        // and columns from 0 to 10.
        return QVariant(QVariantList{true, true, 2.5, 0.0, 999.9, 0.0, 10.0});
    });
    TCadConfiguracaoEtiquetasGrafica f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    f.ToolBar->BotaoAltera->Click();
    f.ReposicionaCampos();
    // Removed before the first assertion, since a failed ASSERT would return and leave a
    // registered opening that refers to this test's locals.
    RemoveAbertura(u"AbreLibReposicionaLinhaColuna"_s);
    ASSERT_EQ(pedido.size(), 6);
    // The form passes 999.9 as the largest line, the same limit that keeps item 942 in place.
    EXPECT_DOUBLE_EQ(pedido[3].toDouble(), 999.9);
    QMap<int, double> linhas;
    TClientDataSet& c = *f.cdsCamposEtiqueta();
    for (c.First(); !c.Eof(); c.Next())
        linhas[c.FieldByName(u"PK")->AsInteger()] = c.FieldByName(u"LINHA")->AsFloat();
    // 1.5 + 2.5 = 4. Item 942 is within both ranges, but 999 + 2.5 = 1001.5 goes beyond 999.9, so
    // it keeps its line instead of being moved or cut to the limit. Item 943 keeps 3 because of
    // its column.
    EXPECT_DOUBLE_EQ(linhas[941], 4);
    EXPECT_DOUBLE_EQ(linhas[942], 999);
    EXPECT_DOUBLE_EQ(linhas[943], 3);
}


// The list's keys, pressed on the list: the pad's minus unmarks every row and its plus marks them
// all again; the space bar on a row unmarks that row (and does not start editing it), so its
// entity gets no label.
TEST_F(EtiquetasServidor, TeclasDaListaMarcamEDesmarcam) {
    Entidades();
    const int l = Layout(930, 3, 2, 400, 200);
    Item(931, l, 10, 20, {}, u"NOME"_s);
    Item(932, l, 40, 20, {}, u"CIDADE"_s);
    TSelEtiquetasEntidades f(nullptr, Criterios());
    f.show();
    TCvClientDataSet& d = *f.cdsEtiquetasEntidades();
    // Lists the marked names in the order of the list. The bookmark puts the cursor back
    // afterwards; without it, looking at the marks would move the current row, on which the space
    // bar acts.
    const auto marcados = [&d] {
        QStringList nomes;
        const TBookmark marca = d.GetBookmark();
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName(u"CalcMarcado")->AsString() == u"X"_s) nomes << d.FieldByName(u"NOME")->AsString();
        d.GotoBookmark(marca);
        return nomes.join(u", "_s);
    };
    f.activateWindow();
    f.GridEntidades->setFocus();
    // The modifier tells the pad's minus from the one on the main keyboard.
    QTest::keyClick(f.GridEntidades, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(marcados(), QString());
    QTest::keyClick(f.GridEntidades, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(marcados(), u"ANA \"A\", BRUNO, CASA LTDA"_s);
    ASSERT_TRUE(d.Locate(u"PK"_s, 301));
    QTest::keyClick(f.GridEntidades, Qt::Key_Space);
    // A key pressed on a grid cell may open it for typing; the space bar must toggle the mark and
    // leave the dataset browsing.
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(marcados(), u"ANA \"A\", CASA LTDA"_s);
    f.cdsOpcoes()->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(l);
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(captura_->Bytes.contains("BRUNO")) << captura_->Bytes.toStdString();
    EXPECT_TRUE(captura_->Bytes.contains("\"CASA LTDA\"")) << Textos.join(u" | "_s).toStdString();
}

// A frame on a label-printer layout is two horizontal and two vertical lines: objects of one kind
// entered twice through the object editor are all kept.
TEST_F(EtiquetasServidor, MolduraDeLinhasNaEtiquetadoraGuardaOsQuatroObjetos) {
    const int l = Layout(970, 3, 3, 272, 184);
    struct Objeto {
        const char* tipo;
        const char* topo;
        const char* esquerda;
        // Points to the edit that takes the length: the width for a horizontal line, kind 3, and
        // the height for a vertical one, kind 4. The other measure is switched off for that kind.
        TCvDbEditNum* TCadConfigEtiquetasBase::*medida; // the length of the line
        const char* tamanho;
    };
    // The lines meet at the corners: the horizontal ones run from 8 to 8 + 250 = 258, where the
    // second vertical stands, and the vertical ones from 8 to 8 + 162 = 170, where the second
    // horizontal lies. All of it fits the label of 272 by 184.
    const Objeto moldura[] = {
        {"3", "8", "8", &TCadConfigEtiquetasBase::DbENLarguraImagem, "250"},
        {"3", "170", "8", &TCadConfigEtiquetasBase::DbENLarguraImagem, "250"},
        {"4", "8", "8", &TCadConfigEtiquetasBase::DbENAlturaImagem, "162"},
        {"4", "8", "258", &TCadConfigEtiquetasBase::DbENAlturaImagem, "162"},
    };
    TLibCadConfigEtiquetasCodBarras f(nullptr);
    ASSERT_TRUE(f.Inicializa(l));
    MostraJanela(f);
    const auto digita = [](QLineEdit* e, const char* valor) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(valor));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    ASSERT_TRUE(f.GBImagens->isVisible());
    for (const Objeto& o : moldura) {
        QTest::mouseClick(f.ToolBarImagens->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f.cdsImagensEtiqueta()->State(), dsInsert);
        f.DbLCTipoImagem->SetFocus();
        // The kind is entered first because it decides which of the measures can be typed.
        digita(f.DbLCTipoImagem->Edit(), o.tipo);
        digita(f.DbENTopo, o.topo);
        digita(f.DbENEsquerda, o.esquerda);
        digita(f.*o.medida, o.tamanho);
        digita(f.DbENEspessura, "3");
        QTest::mouseClick(f.ToolBarImagens->BotaoGrava, Qt::LeftButton);
        // Estado 1 means that the object is still being inserted, so its save was refused.
        // Cancelling lets the loop go on to the remaining objects, and the checks after it report
        // the loss.
        if (f.ToolBarImagens->Estado == 1) QTest::mouseClick(f.ToolBarImagens->BotaoCancela, Qt::LeftButton);
    }
    EXPECT_FALSE(Textos.contains(u"Código repetido !!!"_s)) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Each object reads kind:top:left:height:width, ordered by kind, left and top. The measure a
    // line does not have may be null, and coalesce turns it into 0, since a null would blank out
    // the whole joined text.
    EXPECT_EQ(Valor(u"select list(FK_TIPOIMAGEM || ':' || cast(TOPO as integer) || ':' || cast(ESQUERDA as "
                    "integer) || ':' || cast(coalesce(ALTURA, 0) as integer) || ':' || cast(coalesce(LARGURA, 0) as "
                    "integer), ' ') from (select * from IMAGENSETIQUETAS where FK_CONFIGURACAOETIQUETAS = 970 "
                    "order by FK_TIPOIMAGEM, ESQUERDA, TOPO)"_s)
                  .toString(),
              u"3:8:8:0:250 3:170:8:0:250 4:8:8:162:0 4:8:258:162:0"_s);
}

} // namespace

} // namespace teste_etiquetas_servidor
