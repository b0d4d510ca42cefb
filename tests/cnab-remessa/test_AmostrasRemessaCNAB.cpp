// Real remittance samples rebuilt from boletos seeded with their values: a CNAB 240 of Caixa
// (file and batch headers, segments P, Q and R, trailers) and a CNAB 400 of Bradesco, each written
// by a layout built here from the bank's published record layout. Every line must equal the
// sample's (the samples end their lines with LF; the system writes CR LF).
#include "FixtureRemessa.h"
#include "banking/FGeraRemessaCNAB.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Caixa, CNAB 240 (SIGCB): constants as fixed texts, the data through formulas.
const std::vector<AreaLayout> kCaixa240 = {
    {1,
     1,
     {{u"", u"10400000         1"},
      {u"", u"", u"StrZero(Val(CPFEMPRESA), 14, 0)"},
      {u"", u"00000000000000000000"},
      {u"CODIGOAGENCIA"},
      {u"DIGITOAGENCIA"},
      {u"IDENTIFICACAOEMPRESA"},
      {u"", u"00000000"},
      {u"", u"", u"PadR(NOMEEMPRESA, 30, \" \")"},
      {u"", u"CAIXA ECONOMICA FEDERAL                 1"},
      {u"", u"", u"Left(DATAPROCESSAMENTO, 2)"},
      {u"", u"", u"SubStr(DATAPROCESSAMENTO, 4, 2)"},
      {u"", u"20"},
      {u"", u"", u"Right(DATAPROCESSAMENTO, 2)"},
      {u"", u"", u"SoNumerico(HORAPROCESSAMENTO)"},
      {u"", u"", u"StrZero(CODIGOLOTEREMESSA, 6, 0)"},
      {u"", u"05000000                    REMESSA-PRODUCAO    1234                         "}}},
    {2,
     2,
     {{u"", u"10400011R0100030 1"},
      {u"", u"", u"StrZero(Val(CPFEMPRESA), 15, 0)"},
      {u"IDENTIFICACAOEMPRESA"},
      {u"", u"00000000000000"},
      {u"CODIGOAGENCIA"},
      {u"DIGITOAGENCIA"},
      {u"IDENTIFICACAOEMPRESA"},
      {u"", u"00000000"},
      {u"", u"", u"PadR(NOMEEMPRESA, 30, \" \")"},
      {u"", u"                                                                                "},
      {u"", u"", u"StrZero(CODIGOLOTEREMESSA, 8, 0)"},
      {u"", u"", u"Left(DATAPROCESSAMENTO, 2)"},
      {u"", u"", u"SubStr(DATAPROCESSAMENTO, 4, 2)"},
      {u"", u"20"},
      {u"", u"", u"Right(DATAPROCESSAMENTO, 2)"},
      {u"", u"00000000                                 "}}},
    {3,
     3,
     {{u"", u"10400013"},
      {u"", u"", u"StrZero(NUMEROREGISTRONOLOTE, 5, 0)"},
      {u"", u"P 01"},
      {u"CODIGOAGENCIA"},
      {u"DIGITOAGENCIA"},
      {u"IDENTIFICACAOEMPRESA"},
      {u"", u"0000000000014"},
      {u"", u"", u"StrZero(Val(NOSSONUMERO), 15, 0)"},
      {u"", u"11220"},
      {u"", u"", u"StrZero(Val(NUMERODOCUMENTO), 11, 0)"},
      {u"", u"    "},
      {u"", u"", u"Left(DATAVENCIMENTO, 2)"},
      {u"", u"", u"SubStr(DATAVENCIMENTO, 4, 2)"},
      {u"", u"", u"Right(DATAVENCIMENTO, 4)"},
      {u"", u"", u"StrZero(VALOR * 100, 15, 0)"},
      {u"", u"00000099N"},
      {u"", u"", u"Left(DATAEMISSAO, 2)"},
      {u"", u"", u"SubStr(DATAEMISSAO, 4, 2)"},
      {u"", u"", u"Right(DATAEMISSAO, 4)"},
      {u"", u"1"},
      {u"", u"", u"Left(DATAMORA, 2)"},
      {u"", u"", u"SubStr(DATAMORA, 4, 2)"},
      {u"", u"", u"Right(DATAMORA, 4)"},
      {u"", u"000000000000000000000000000000000000000000000000000000000000000000000"},
      {u"", u"", u"StrZero(Val(NUMERODOCUMENTO), 11, 0)"},
      {u"", u"              3001120090000000000 "}}},
    {3,
     4,
     {{u"", u"10400013"},
      {u"", u"", u"StrZero(NUMEROREGISTRONOLOTE, 5, 0)"},
      {u"", u"Q 011"},
      {u"", u"", u"StrZero(Val(CPFCLIENTE), 15, 0)"},
      {u"", u"", u"PadR(NOMECLIENTE, 40, \" \")"},
      {u"", u"", u"PadR(ENDERECOCOBRANCA, 40, \" \")"},
      {u"", u"", u"PadR(BAIRROCOBRANCA, 15, \" \")"},
      {u"CEPCOBRANCA"},
      {u"", u"", u"PadR(CIDADECOBRANCA, 15, \" \")"},
      {u"SIGLAESTADOCOBRANCA"},
      {u"", u"0000000000000000                                        000                            "}}},
    {3,
     5,
     {{u"", u"10400013"},
      {u"", u"", u"StrZero(NUMEROREGISTRONOLOTE, 5, 0)"},
      {u"", u"R 010000000000000000000000000000000000000000000000002"},
      {u"", u"", u"Left(DATAMULTA, 2)"},
      {u"", u"", u"SubStr(DATAMULTA, 4, 2)"},
      {u"", u"", u"Right(DATAMULTA, 4)"},
      {u"", u"000000000000000                                                                                "
            u"                                                                       "}}},
    {4,
     6,
     {{u"", u"10400015         "},
      {u"", u"", u"StrZero(NUMEROREGISTRONOLOTE + 2, 6, 0)"},
      {u"", u"000000000000000000000000000000000000000000000000000000000000000000000                          "
            u"                                                                                               "
            u"                           "}}},
    {5,
     7,
     {{u"", u"10499999         000001"},
      {u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"},
      {u"", u"                                                                                               "
            u"                                                                                               "
            u"                     "}}},
};

// Bradesco, CNAB 400.
const std::vector<AreaLayout> kBradesco400 = {
    {1,
     1,
     {{u"", u"01REMESSA01COBRANCA       "},
      {u"", u"", u"StrZero(Val(IDENTIFICACAOEMPRESA), 20, 0)"},
      {u"", u"", u"PadR(NOMEEMPRESA, 30, \" \")"},
      {u"", u"237BRADESCO       "},
      {u"", u"", u"Left(DATAPROCESSAMENTO, 2)"},
      {u"", u"", u"SubStr(DATAPROCESSAMENTO, 4, 2)"},
      {u"", u"", u"Right(DATAPROCESSAMENTO, 2)"},
      {u"", u"        MX"},
      {u"", u"", u"StrZero(CODIGOLOTEREMESSA, 7, 0)"},
      {u"", u"                                                                                               "
            u"                                                                                               "
            u"                                                                                       "},
      {u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"}}},
    {3,
     2,
     {{u"", u"100000000000000000000"},
      {u"", u"", u"StrZero(CODIGOCARTEIRA, 3, 0)"},
      {u"CODIGOAGENCIA"},
      {u"CONTACORRENTE"},
      {u"DIGITOCONTA"},
      {u"", u"", u"PadR(NUMERODOCUMENTO, 25, \" \")"},
      {u"", u"0002"},
      {u"", u"", u"StrZero(PERCMULTA * 100, 4, 0)"},
      {u"", u"", u"StrZero(Val(NOSSONUMERO), 11, 0)"},
      {u"DIGITOBOLETO"},
      {u"", u"00000000002N           2  011         "},
      {u"", u"", u"Left(DATAVENCIMENTO, 2)"},
      {u"", u"", u"SubStr(DATAVENCIMENTO, 4, 2)"},
      {u"", u"", u"SubStr(DATAVENCIMENTO, 9, 2)"},
      {u"", u"", u"StrZero(VALOR * 100, 13, 0)"},
      {u"", u"0000000001N"},
      {u"", u"", u"Left(DATAEMISSAO, 2)"},
      {u"", u"", u"SubStr(DATAEMISSAO, 4, 2)"},
      {u"", u"", u"SubStr(DATAEMISSAO, 9, 2)"},
      {u"", u"0000000000000000000000000000000000000000000000000000000000000001"},
      {u"", u"", u"StrZero(Val(CPFCLIENTE), 14, 0)"},
      {u"", u"", u"PadR(NOMECLIENTE, 40, \" \")"},
      {u"", u"", u"PadR(ENDERECOCOBRANCA, 20, \" \")"},
      {u"", u" "},
      {u"", u"", u"PadR(CIDADECOBRANCA, 15, \" \")"},
      {u"SIGLAESTADOCOBRANCA"},
      {u"", u"  "},
      {u"", u"            "},
      {u"CEPCOBRANCA"},
      {u"", u"                                                            "},
      {u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"}}},
    {5,
     3,
     {{u"",
       u"9                                                                                                   "
       u"                                                                                                    "
       u"                                                                                                    "
       u"                                                                                              "},
      {u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"}}},
};

// Seeds one boleto for each of two accounts, lets the form write a remittance for one of them and
// compares the result with a stored sample. The rows form two chains: agency 20, account 24,
// wallet 34, boleto 950 with layout 900, and agency 21, account 25, wallet 35, boleto 951 with
// layout 901. Both are seeded for every test, so choosing the account and wallet is what selects
// the layout.
class AmostrasRemessa : public RemessaTeste {
protected:
    void SetUp() override {
        RemessaTeste::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing tries to write
        // into a folder that could not be created.
        ASSERT_TRUE(pasta_.isValid());
        // The layouts go in before the wallets that point to them. Layout 900 takes area keys 9001
        // to 9007 and field keys 90001 to 90082; layout 901 starts at 9011 and 90101. A layout
        // with more than ten areas or one hundred fields would run into the keys of the next
        // number.
        Layout(900, kCaixa240);
        Layout(901, kBradesco400);
        // The base SetUp gave this company a CNPJ; it is cleared here because the layouts print
        // CPFEMPRESA. StrZero to 14 digits makes it 00012345678901. The name has 32 characters and
        // its column 30, so the line ends it at "ZOOLOG".
        Executa(u"update EMPRESAS set NOME = 'SOCIEDADE BRASILEIRA DE ZOOLOGIA', CPF = '12345678901', CNPJ = "
                u"null\n"
                "where PK = 1"_s);
        // The client's name has 51 characters, more than the 40 both layouts allow, so its last
        // word does not reach the file.
        Executa(u"update ENTIDADES set NOME = 'PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN NEPOMUCENO',\n"
                "  CPF = '12345678901', CNPJ = null where PK = 101"_s);
        // The base SetUp gives an address only to client 100, so client 101 needs its own, of the
        // collection kind 2. The texts are long enough to test the cuts: the street fills the 40
        // columns of kCaixa240 but becomes "RUA RIO GRANDE DO SU" in the 20 of kBradesco400, and
        // the city becomes "SANTA RITA DE C" in 15.
        Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, FK_ESTADOS, ENDERECO, "
                u"BAIRRO,\n"
                "  CIDADE, CEP) values (101, 101, 2, 25, 'RUA RIO GRANDE DO SUL SAO PAULO MINAS CA',\n"
                "  'SAO JOSE DOS QUATRO', 'SANTA RITA DE CASSIA', '12345678')"_s);
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (4, 104, 'CAIXA ECONOMICA FEDERAL')"_s);
        // Parents come before children from here on: bank, agency, account, wallet, boleto,
        // history. The agency code and digit are printed without a formula, so their lengths, 5
        // and 1, are part of the record width.
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, DIGITOVERIFICADOR, NOMEAGENCIA)\n"
                "values (20, 4, '12345', '1', 'SE')"_s);
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, DIGITOVERIFICADOR, NOMEAGENCIA)\n"
                "values (21, 3, '12345', '1', 'SE')"_s);
        // IDENTIFICACAOEMPRESA is also printed as it stands in kCaixa240, so it must keep its 6
        // characters or every later column shifts. The account number does not appear in that
        // layout; it only serves to pick the account in the form.
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR, "
                u"ATIVO,\n"
                "  GERACODIGOLOTEREMESSA, ULTIMOCODIGOLOTEREMESSA, IDENTIFICACAOEMPRESA)\n"
                "values (24, 1, 20, '55555', '0', 'S', 'S', 0, '123456')"_s);
        // Here the account number and digit are printed raw and take 7 and 1 columns, while
        // IDENTIFICACAOEMPRESA passes through StrZero to 20 digits, so "123" is enough.
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR, "
                u"ATIVO,\n"
                "  GERACODIGOLOTEREMESSA, ULTIMOCODIGOLOTEREMESSA, IDENTIFICACAOEMPRESA)\n"
                "values (25, 1, 21, '1234567', '1', 'S', 'S', 0, '123')"_s);
        // The wallet row names the layout, which is how the form gets from a wallet to a set of
        // areas. Code 14 is not printed from this row: kCaixa240 has it inside a fixed text, so
        // changing it here would not change the line.
        Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO, "
                u"FK_CONFIGURACAOREMESSACNAB)\n"
                "values (34, 24, 14, 'S', 900)"_s);
        // Unlike the other wallet, this code does reach the file: StrZero to 3 digits prints 1 as
        // 001.
        Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO, "
                u"FK_CONFIGURACAOREMESSACNAB)\n"
                "values (35, 25, 1, 'S', 901)"_s);
        // the samples' boleto: 199,90 issued and due on 14/07/2015, fine of 2 % and interest from the 15th
        for (int carteira : {34, 35}) {
            // Adding 916 turns wallets 34 and 35 into boletos 950 and 951. The formulas derive the
            // columns from these values: 199.90 times 100 gives 19990, printed as 000000000019990
            // in 15 digits or 0000000019990 in 13; the fine of 2 becomes 0200; document 6969
            // becomes 00000006969 in 11 digits. The check digit "P" is text and is printed only by
            // kBradesco400.
            Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, "
                    u"NOSSONUMERO,\n"
                    "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO, PERCMULTA, DATAMULTA, "
                    "DATAMORA)\n"
                    "values (%1, %2, 1, 101, '123', 'P', '6969', 199.90, '2015-07-14', '2015-07-14', 2,\n"
                    "  '2015-07-15', '2015-07-15')"_s.arg(carteira + 916)
                        .arg(carteira));
            // The history row reuses the boleto's number both as its own key and as its link, so
            // 950 goes with 950 and 951 with 951.
            Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA)\n"
                    "values (%1, %1, 1, '2015-07-14')"_s.arg(carteira + 916));
        }
    }
    // The lines written for the account and wallet, by the form through the server.
    QStringList Gera(const QString& conta, const QString& carteira) {
        // The checks in this method are EXPECT and not ASSERT because GoogleTest's fatal
        // assertions need a void function. After a failure the method therefore runs on, and the
        // caller must check the number of lines.
        TGeraRemessaCNAB f(nullptr);
        f.show();
        // The account goes first because wallets belong to an account; each field is left through
        // Sai before the next one is filled.
        f.DbLCBContaCorrente->AtribuiTexto(conta);
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        f.DbLCBCarteira->AtribuiTexto(carteira);
        EXPECT_TRUE(Sai(f.DbLCBCarteira));
        // The headers print the processing date and time, so both are fixed; the current clock
        // would never match the sample. 14/07/2015 gives 14, 07 and 15, and 16:15:15 without its
        // separators gives 161515.
        f.EdDataProcessamento->SetAsDate(EncodeDate(2015, 7, 14));
        f.EdHoraProcessamento->setText(u"16:15:15"_s);
        // The search has to succeed before the file is generated. If either step fails, the texts
        // collected in Textos are added to the failure message.
        EXPECT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        f.EdDiretorio->setText(pasta_.path());
        f.EdNomeArquivo->setText(u"amostra.rem"_s);
        EXPECT_TRUE(f.Gera()) << Textos.join(u" | "_s).toStdString();
        // The file is read whole and then deleted, so a later call in the same test could not pick
        // up an old result.
        const QByteArray bytes = LeArquivo(QDir(pasta_.path()).filePath(u"amostra.rem"_s));
        QFile::remove(QDir(pasta_.path()).filePath(u"amostra.rem"_s));
        // LeArquivo returns empty bytes when the file cannot be opened, so a file that was not
        // written fails here too.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Latin-1 maps each byte to one character, so positions in the string are columns of the
        // record. The closing CR LF leaves an empty piece after the last line, which removeLast
        // drops: "a", "b" and "" become "a" and "b". For an empty file the single empty piece
        // goes, and the list is empty.
        QStringList linhas = QString::fromLatin1(bytes).split(u"\r\n"_s);
        linhas.removeLast();
        return linhas;
    }
    static QStringList Amostra(const QString& nome) {
        QStringList linhas = QString::fromLatin1(Fixture(nome)).split(u'\n');
        // The last piece is dropped only when empty, so a sample may end with or without LF. A
        // sample that cannot be read gives an empty list, which the size check in the test
        // reports.
        if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
        return linhas;
    }
    // GoogleTest builds a new fixture object for each test, so each has its own folder, deleted
    // along with the object.
    QTemporaryDir pasta_;
};

TEST_F(AmostrasRemessa, Caixa240) {
    const QStringList amostra = Amostra(u"remessa-caixa-cnab240.rem"_s);
    // With a single boleto each of the seven areas of kCaixa240 yields one line: two headers,
    // segments P, Q and R, and two trailers.
    ASSERT_EQ(amostra.size(), 7);
    const QStringList linhas = Gera(u"55555"_s, u"14"_s);
    // Must be fatal: the loop uses one index for both lists, and a shorter sample would be read
    // past its end.
    ASSERT_EQ(linhas.size(), amostra.size());
    // A difference does not stop the loop, so one run shows every line that is wrong, numbered
    // from 1.
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i], amostra[i]) << "line " << i + 1;
}

TEST_F(AmostrasRemessa, Bradesco400) {
    const QStringList amostra = Amostra(u"remessa-bradesco-cnab400.rem"_s);
    // One line for each of the three areas of kBradesco400: header, the single boleto and trailer.
    ASSERT_EQ(amostra.size(), 3);
    // This account and wallet code lead to wallet 35 and so to layout 901; the boleto seeded for
    // the other account must not add a line.
    const QStringList linhas = Gera(u"1234567"_s, u"1"_s);
    ASSERT_EQ(linhas.size(), amostra.size());
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i], amostra[i]) << "line " << i + 1;
}

} // namespace
