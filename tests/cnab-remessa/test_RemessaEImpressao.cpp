// One boleto printed and sent in a remittance through the delivered layouts: what the bank
// registers is what the payer reads. The late interest of every layout that carries it (the daily
// value the boleto prints, with the bank's code for a value per day), Sicredi's nosso número with
// the digit of its year of issue, and Sicoob's modalidade in the bar code and in segment P. Also
// the upgrade step that brings the stored digits of older boletos in line with their print.
#include "FixtureRemessa.h"
#include "banking/FGeraRemessaCNAB.h"
#include "banking/LibBoletos.h"
#include "collection/CodigoBarrasBoleto.h"
#include "collection/CvBoletoFCGrafico.h"
#include "collection/DMEmissaoBoletos.h"
#include "collection/atualizacao/RecalculoDigitosBoletos.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "reports/CLibRelatorio.h"
#include "reports/ModeloPagina.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// A delivered layout, the account its boletos are composed for, and where its detail carries the
// late interest (CNAB 240: segment P).
struct LayoutEntregue {
    const char* nome;
    int layout, banco, tamanho;
    const char *agencia, *digitoAgencia, *conta, *digitoConta, *identificacao;
    int carteira;
    int codigoPosicao;    // 0: the layout writes no code, only the daily value
    const char* codigo;   // the bank's code for a value per day
    int valorInicio, valorFim;
};

const LayoutEntregue kLayoutsEntregues[] = {
    {"Itau400", 341400, 341, 400, "1234", "", "12345", "1", "", 109, 0, "", 161, 173},
    {"Bradesco400", 237400, 237, 400, "1234", "", "1234567", "1", "123", 9, 0, "", 161, 173},
    {"BancoBrasil400", 1400, 1, 400, "1234", "3", "1234", "3", "1234567", 17, 0, "", 161, 173},
    {"Santander400", 33400, 33, 400, "1234", "", "13000123", "4", "1234567", 101, 0, "", 161, 173},
    {"Banrisul400", 41400, 41, 400, "1234", "", "123456789", "0", "1234567", 1, 161, "0", 162, 173},
    {"Nordeste400", 4400, 4, 400, "1234", "", "1234567", "1", "", 1, 0, "", 161, 173},
    {"BancoBrasil240", 1240, 1, 240, "1234", "3", "1234", "3", "1234567", 17, 118, "1", 127, 141},
    {"Santander240", 33240, 33, 240, "1234", "", "13000123", "4", "1234567", 101, 118, "1", 127, 141},
    {"Caixa240", 104240, 104, 240, "12345", "1", "55555", "0", "123456", 1, 118, "1", 127, 141},
    {"Sicoob240", 756240, 756, 240, "4327", "3", "3666", "8", "1234567", 1, 118, "1", 127, 141},
    {"Sicredi240", 748240, 748, 240, "0165", "02", "623", "8", "00623", 1, 118, "1", 127, 141},
    {"Ailos240", 85240, 85, 240, "1234", "1", "1234567", "9", "123456", 1, 118, "1", 127, 141},
};

QString Posicoes(const QString& linha, int inicio, int fim) {
    return linha.mid(inicio - 1, fim - inicio + 1);
}

class RemessaEImpressao : public RemessaTeste {
protected:
    void SetUp() override {
        RemessaTeste::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        // a beneficiary the boleto can print (its CNPJ is checked when composed)
        Executa(u"update EMPRESAS set CNPJ = '11222333000181', CPF = null where PK = 1"_s);
        imprime_ = TCvBoletoFCGrafico::ImprimeDocumentoBoleto;
        dialogo_ = TCvRelatorio::DialogoConfiguracao;
        TCvBoletoFCGrafico::ImprimeDocumentoBoleto = [this](const TDocumentoModelo& d, const QString&, int,
                                                             const QString&) {
            for (const TPaginaModelo& p : d.Paginas)
                paginas_.push_back(p);
        };
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.NomeImpressora = u"FilaTeste"_s;
            c.SaidaImpressora = true;
            return true;
        };
    }
    void TearDown() override {
        TCvBoletoFCGrafico::ImprimeDocumentoBoleto = imprime_;
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        RemessaTeste::TearDown();
    }
    // The account 90 of the layout's bank with wallet 90, the bank pointing to the delivered layout.
    void Conta(const LayoutEntregue& l) {
        const auto txt = [](const char* s) { return *s ? u"'%1'"_s.arg(QString::fromLatin1(s)) : u"null"_s; };
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) select 90, %1, 'BANCO %1' from RDB$DATABASE "
                "where not exists (select 1 from BANCOS where CODIGOBANCO = %1)"_s.arg(l.banco));
        Executa(u"update BANCOS set FK_CONFIGURACAOREMESSACNAB = (select PK from CONFIGURACAOREMESSACNAB "
                "where CODIGO = %1) where CODIGOBANCO = %2"_s.arg(l.layout).arg(l.banco));
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, DIGITOVERIFICADOR, NOMEAGENCIA)\n"
                "select 90, PK, '%1', %2, 'AG' from BANCOS where CODIGOBANCO = %3"_s
                    .arg(QString::fromLatin1(l.agencia), txt(l.digitoAgencia))
                    .arg(l.banco));
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR, ATIVO,\n"
                "  GERACODIGOLOTEREMESSA, ULTIMOCODIGOLOTEREMESSA, IDENTIFICACAOEMPRESA)\n"
                "values (90, 1, 90, '%1', %2, 'S', 'N', 0, %3)"_s.arg(QString::fromLatin1(l.conta),
                                                                     txt(l.digitoConta), txt(l.identificacao)));
        Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO, DIASPARAPROTESTO) "
                "values (90, 90, %1, 'S', 0)"_s.arg(l.carteira));
    }
    void BRBGeradoImpressoEEnviado(const LayoutEntregue& l, const char* modalidade, qint64 numero, const char* chave);
    // A boleto of wallet 90 for the customer 100, its digit as the boleto generation gives it.
    void Boleto(int pk, qint64 numero, const char* valor, const char* abatimento, const char* mora, QDate emissao,
                QDate vencimento) {
        const TDadosCarteira w = LeCarteiraBoleto(90);
        const QString digito = DigitoNossoNumero(w, numero, Data(emissao), Data(vencimento));
        Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
                "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, VALORABATIMENTO, PERCMORA, EMISSAO, VENCIMENTO)\n"
                "values (%1, 90, 1, 100, '%2', '%3', 'D%1', %4, %5, %6, '%7', '%8')"_s.arg(pk)
                    .arg(numero)
                    .arg(digito, QString::fromLatin1(valor), QString::fromLatin1(abatimento),
                         QString::fromLatin1(mora), emissao.toString(u"yyyy-MM-dd"_s),
                         vencimento.toString(u"yyyy-MM-dd"_s)));
        Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (%1, %1, 1, '%2')"_s
                    .arg(pk)
                    .arg(emissao.toString(u"yyyy-MM-dd"_s)));
    }
    static TDateTime Data(QDate d) { return EncodeDate(d.year(), d.month(), d.day()); }
    // The wallet's boletos printed: one page per boleto, in the order of their numbers.
    void Imprime() {
        paginas_.clear();
        ImprimeBoletosGrafico(nullptr, 90, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, false);
    }
    static QStringList TextosItens(const TPaginaModelo& p, const QString& inicio) {
        QStringList r;
        for (const TItemPagina& i : p.Itens)
            if (i.Nome.startsWith(inicio)) r << i.Texto;
        return r;
    }
    // The remittance of the wallet's boletos, processed on `data`: its lines.
    QStringList Remessa(const LayoutEntregue& l, QDate data) {
        TGeraRemessaCNAB f(nullptr);
        f.show();
        f.DbLCBContaCorrente->AtribuiTexto(QString::fromLatin1(l.conta));
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        f.DbLCBCarteira->AtribuiTexto(QString::number(l.carteira));
        EXPECT_TRUE(Sai(f.DbLCBCarteira));
        f.EdDataProcessamento->SetAsDate(Data(data));
        f.EdHoraProcessamento->setText(u"16:15:15"_s);
        EXPECT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        f.EdDiretorio->setText(pasta_.path());
        f.EdNomeArquivo->setText(u"remessa.rem"_s);
        EXPECT_TRUE(f.Gera()) << Textos.join(u" | "_s).toStdString();
        const QString caminho = QDir(pasta_.path()).filePath(u"remessa.rem"_s);
        QStringList linhas = QString::fromLatin1(LeArquivo(caminho)).split(u"\r\n"_s);
        QFile::remove(caminho);
        if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
        // BRB opens its file with a header of its own of 39 positions
        for (int i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(linhas[i].size(), i == 0 && l.banco == 70 ? 39 : l.tamanho) << linhas[i].toStdString();
        return linhas;
    }
    // The detail line of the n-th boleto (0-based): CNAB 400 one line each after the header, CNAB
    // 240 segment P of each P Q R after the two headers.
    static QString Detalhe(const QStringList& linhas, const LayoutEntregue& l, int n) {
        const int i = l.tamanho == 400 ? 1 + n : 2 + 3 * n;
        return i < linhas.size() ? linhas[i] : QString();
    }

    QTemporaryDir pasta_;
    std::vector<TPaginaModelo> paginas_;
    decltype(TCvBoletoFCGrafico::ImprimeDocumentoBoleto) imprime_;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_;
};

class JurosImpressosEEnviados : public RemessaEImpressao, public ::testing::WithParamInterface<LayoutEntregue> {};

// Two boletos: 1,00 % a day on 750,00 prints "R$ 7,50 por dia" and sends 750 cents; 0,33 % a day
// on 1.000,00 less an abatement of 100,00 prints "R$ 2,97 por dia" and sends 297 cents. Each with
// the bank's code for a value per day, never a monthly rate (thirty times the print) nor a
// thirtieth of it.
TEST_P(JurosImpressosEEnviados, OBancoCobraOQueOBoletoImprime) {
    const LayoutEntregue& l = GetParam();
    Conta(l);
    const QDate emissao(2026, 12, 1), vencimento(2026, 12, 30);
    Boleto(5001, 101, "750.00", "0", "1.00", emissao, vencimento);
    Boleto(5002, 102, "1000.00", "100.00", "0.33", emissao, vencimento);
    Imprime();
    ASSERT_EQ(paginas_.size(), 2u) << Textos.join(u" | "_s).toStdString();
    const char* impressos[] = {"Cobrar juros de R$ 7,50 por dia de atraso", "Cobrar juros de R$ 2,97 por dia de atraso"};
    for (int n = 0; n < 2; ++n) {
        const QStringList instrucoes = TextosItens(paginas_[size_t(n)], u"txtInstrucoes"_s);
        ASSERT_FALSE(instrucoes.isEmpty());
        for (const QString& t : instrucoes)
            EXPECT_TRUE(t.contains(QString::fromUtf8(impressos[n]))) << t.toStdString();
    }
    const QStringList linhas = Remessa(l, QDate(2026, 12, 2));
    const char* enviados[] = {"750", "297"};
    for (int n = 0; n < 2; ++n) {
        const QString d = Detalhe(linhas, l, n);
        ASSERT_FALSE(d.isEmpty());
        if (l.codigoPosicao != 0) {
            EXPECT_EQ(Posicoes(d, l.codigoPosicao, l.codigoPosicao), QString::fromLatin1(l.codigo)) << n;
        }
        const int largura = l.valorFim - l.valorInicio + 1;
        EXPECT_EQ(Posicoes(d, l.valorInicio, l.valorFim),
                  QString::fromLatin1(enviados[n]).rightJustified(largura, u'0'))
            << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, JurosImpressosEEnviados, ::testing::ValuesIn(kLayoutsEntregues),
                         [](const ::testing::TestParamInfo<LayoutEntregue>& i) { return std::string(i.param.nome); });

const LayoutEntregue& LayoutEntreguePorCodigo(int codigo) {
    for (const LayoutEntregue& l : kLayoutsEntregues)
        if (l.layout == codigo) return l;
    throw std::logic_error("layout");
}

// Sicredi's sample boleto (cooperative 0165, post 02, beneficiary 00623, sequence 3, issued in
// 2007) generated, printed and sent carries 07/200003-1 in all three: the digit covers the year
// of issue, and the post of two digits is kept as it is.
TEST_F(RemessaEImpressao, SicrediGeradoImpressoEEnviadoComOMesmoNumero) {
    const LayoutEntregue& l = LayoutEntreguePorCodigo(748240);
    Conta(l);
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from AGENCIAS where PK = 90"_s).toString(), u"02"_s);
    const QDate emissao(2007, 7, 14);
    Boleto(5001, 3, "50.00", "0", "0", emissao, QDate(2007, 7, 30));
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = 5001"_s).toString(), u"1"_s);
    Imprime();
    ASSERT_EQ(paginas_.size(), 1u) << Textos.join(u" | "_s).toStdString();
    const QStringList numeros = TextosItens(paginas_[0], u"txtNossoNumero"_s);
    ASSERT_FALSE(numeros.isEmpty());
    for (const QString& n : numeros)
        EXPECT_EQ(n, u"07/200003-1"_s);
    const QStringList linhas = Remessa(l, QDate(2007, 7, 14));
    EXPECT_EQ(Posicoes(Detalhe(linhas, l, 0), 38, 57), u"072000031           "_s);
}

// Sicoob's modalidade is the wallet's: the printed bar code and segment P carry the same value
// (01 for wallet 1).
TEST_F(RemessaEImpressao, SicoobModalidadeDaCarteiraNoCodigoENaRemessa) {
    const LayoutEntregue& l = LayoutEntreguePorCodigo(756240);
    Conta(l);
    Boleto(5001, 15, "100.00", "0", "0", QDate(2026, 12, 1), QDate(2026, 12, 30));
    Imprime();
    ASSERT_EQ(paginas_.size(), 1u) << Textos.join(u" | "_s).toStdString();
    const QStringList linha = TextosItens(paginas_[0], u"txtLinhaDigitavel"_s);
    ASSERT_EQ(linha.size(), 1);
    QString digitos;
    for (QChar c : linha[0])
        if (c.isDigit()) digitos += c;
    const QString codigo = CodigoBarrasDeLinhaDigitavel(digitos);
    // free field: wallet (20), cooperative (21-24), modalidade (25-26), beneficiary (27-33), number
    // and digit (34-41), parcel (42-44)
    EXPECT_EQ(Posicoes(codigo, 20, 20), u"1"_s);
    EXPECT_EQ(Posicoes(codigo, 25, 26), u"01"_s);
    const QStringList linhas = Remessa(l, QDate(2026, 12, 2));
    // segment P 38-57: number and digit (10), parcel (2), modalidade (2), form (1), blanks
    const QString p = Detalhe(linhas, l, 0);
    EXPECT_EQ(Posicoes(codigo, 34, 41), u"0000015"_s + Posicoes(p, 47, 47));
    EXPECT_EQ(Posicoes(p, 38, 46), u"000000015"_s);
    EXPECT_EQ(Posicoes(p, 50, 51), Posicoes(codigo, 25, 26));
}

// BRB: the account of its sample remittance (agency 083, account 000049-0), wallet 1 of modalidade 2;
// the accounts of the bank's two real boletos: agency 082, account 000052-8, and agency 240,
// account 004499-0 whose agreement code (Identificação Empresa) is 002.
const LayoutEntregue kBRB = {"BRB400", 70400, 70, 400, "083", "", "000049", "0", "", 1, 0, "", 0, 0};
const LayoutEntregue kBRBReal1 = {"BRB400", 70400, 70, 400, "082", "", "000052", "8", "", 1, 0, "", 0, 0};
const LayoutEntregue kBRBReal2 = {"BRB400", 70400, 70, 400, "240", "", "004499", "0", "002", 1, 0, "", 0, 0};

// A BRB boleto generated, printed and sent carries one number in all three: the stored digits are
// the key's, the boleto prints the key's last twelve digits, its bar code carries the whole key,
// and the remittance sends the same twelve digits with the wallet's modalidade.
void RemessaEImpressao::BRBGeradoImpressoEEnviado(const LayoutEntregue& l, const char* modalidade, qint64 numero,
                                                  const char* chave) {
    Conta(l);
    Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = '%1' where PK = 90"_s.arg(QString::fromLatin1(modalidade)));
    const QDate dia(2026, 12, 1);
    Boleto(5001, numero, "199.90", "0", "0", dia, QDate(2026, 12, 30));
    const QString k = QString::fromLatin1(chave);
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = 5001"_s).toString(), k.right(2));
    Imprime();
    ASSERT_EQ(paginas_.size(), 1u) << Textos.join(u" | "_s).toStdString();
    const QStringList numeros = TextosItens(paginas_[0], u"txtNossoNumero"_s);
    ASSERT_FALSE(numeros.isEmpty());
    for (const QString& n : numeros)
        EXPECT_EQ(n, k.right(12));
    const QStringList linha = TextosItens(paginas_[0], u"txtLinhaDigitavel"_s);
    ASSERT_EQ(linha.size(), 1);
    QString digitos;
    for (QChar c : linha[0])
        if (c.isDigit()) digitos += c;
    EXPECT_EQ(Posicoes(CodigoBarrasDeLinhaDigitavel(digitos), 20, 44), k);
    const QStringList linhas = Remessa(l, dia);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(Posicoes(linhas[1], 210, 221), k.right(12));
    EXPECT_EQ(Posicoes(linhas[1], 136, 136), QString::fromLatin1(modalidade));
}

// The sample's account, number 123: digits 68 over the key that opens with "000" (by hand).
TEST_F(RemessaEImpressao, BRBGeradoImpressoEEnviadoComOMesmoNumero) {
    BRBGeradoImpressoEEnviado(kBRB, "2", 123, "0000830000490200012307068");
}

// The two real boletos' keys, read from their bar codes, composed from their own accounts.
TEST_F(RemessaEImpressao, BRBReaisGeradosImpressosEEnviados) {
    BRBGeradoImpressoEEnviado(kBRBReal1, "2", 1, "0000820000528200000107013");
}

TEST_F(RemessaEImpressao, BRBRealComCodigoDoConvenioGeradoImpressoEEnviado) {
    BRBGeradoImpressoEEnviado(kBRBReal2, "1", 1, "0022400044990100000107070");
}

// The upgrade step gives an older BRB boleto, stored with a digit of its number alone, the key's
// two digits the boleto prints; a second run changes nothing; a BRB wallet without its modalidade
// (no boleto can be composed for it) keeps what it has.
TEST_F(RemessaEImpressao, DigitosDoBRBRecalculadosPelaAtualizacao) {
    Conta(kBRB);
    Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = '2' where PK = 90"_s);
    Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (91, 90, 2, 'S')"_s);
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5001, 90, 1, 100, '123', '4', 'D1', 50, '2026-03-02', '2026-04-01')"_s);
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5002, 91, 1, 100, '123', '4', 'D2', 50, '2026-03-02', '2026-04-01')"_s);
    EXPECT_EQ(RecalculaDigitosBoletos(cenario_->Servidor().Anexo()), 1);
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = 5001"_s).toString(), u"68"_s);
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = 5002"_s).toString(), u"4"_s);
    EXPECT_EQ(RecalculaDigitosBoletos(cenario_->Servidor().Anexo()), 0);
}

// The upgrade step names the boletos it leaves as they were: a BRB account whose Identificação
// Empresa has six digits (the key opens with three) composes no boleto, and its boletos are listed
// with the reason instead of passing unnoticed; a wallet without its modalidade likewise.
TEST_F(RemessaEImpressao, AtualizacaoDoBRBNomeiaOsBoletosQueDeixou) {
    Conta(kBRB);
    Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = '2' where PK = 90"_s);
    Executa(u"update CONTACORRENTE set IDENTIFICACAOEMPRESA = '123456' where PK = 90"_s);
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5001, 90, 1, 100, '123', '4', 'D1', 50, '2026-03-02', '2026-04-01')"_s);
    QStringList ignorados;
    EXPECT_EQ(RecalculaDigitosBoletos(cenario_->Servidor().Anexo(), 70, &ignorados), 0);
    EXPECT_EQ(Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = 5001"_s).toString(), u"4"_s);
    ASSERT_EQ(ignorados.size(), 1);
    EXPECT_TRUE(ignorados[0].startsWith(u"Nosso Número 123 (conta corrente "_s))
        << ignorados[0].toStdString();
    EXPECT_TRUE(ignorados[0].contains(u"A Identificação Empresa \"123456\" tem mais de 3 dígitos"_s))
        << ignorados[0].toStdString();
}

// The upgrade step: boletos whose stored digit was composed without their dates get the printed
// one (Sicredi by the year of issue, Safra by it too, HSBC CNR by the due date); a second run
// changes nothing; a boleto of a bank without boletos keeps its digit.
TEST_F(RemessaEImpressao, DigitosGuardadosRecalculadosPelaAtualizacao) {
    Conta(LayoutEntreguePorCodigo(748240));
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO)\n"
            "values (5001, 90, 1, 100, '3', '3', 'D1', 50, '2007-07-14', '2007-07-30')"_s);
    // Safra and HSBC accounts of their own
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (91, 422, 'SAFRA')"_s);
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (92, 399, 'HSBC')"_s);
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (93, 999, 'OUTRO')"_s);
    const int bancos[] = {91, 92, 93};
    const char* contas[] = {"'1234567', '0', null", "'12345', '0', '1234567'", "'1', '0', null"};
    const int carteiras[] = {9, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const int k = 91 + i;
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (%1, %2, '1234', 'AG')"_s
                    .arg(k)
                    .arg(bancos[i]));
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR,\n"
                "  IDENTIFICACAOEMPRESA, ATIVO) values (%1, 1, %1, %2, 'S')"_s.arg(k)
                    .arg(QString::fromLatin1(contas[i])));
        Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (%1, %1, %2, 'S')"_s
                    .arg(k)
                    .arg(carteiras[i]));
    }
    // digits by hand: Safra 09/26 000000123 -> 0; HSBC 0000000012345, 1234567, 15/03/27 -> 541
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5002, 91, 1, 100, '123', '9', 'D2', 50, '2026-03-02', '2026-04-01')"_s);
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5003, 92, 1, 100, '12345', '5', 'D3', 50, '2027-03-01', '2027-03-15')"_s);
    Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values\n"
            "  (5004, 93, 1, 100, '77', '7', 'D4', 50, '2026-03-02', '2026-04-01')"_s);
    EXPECT_EQ(RecalculaDigitosBoletos(cenario_->Servidor().Anexo()), 3);
    const auto digito = [this](int pk) {
        return Valor(u"select DIGITOVERIFICADOR from BOLETOS where PK = %1"_s.arg(pk)).toString();
    };
    EXPECT_EQ(digito(5001), u"1"_s);
    EXPECT_EQ(digito(5002), u"0"_s);
    EXPECT_EQ(digito(5003), u"541"_s);
    EXPECT_EQ(digito(5004), u"7"_s);
    EXPECT_EQ(RecalculaDigitosBoletos(cenario_->Servidor().Anexo()), 0);
}

} // namespace
