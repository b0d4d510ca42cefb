/*
 * Exercises TCvDbLookupComboBox, which turns a code or name typed by the user into a key stored in
 * a bound field. The combo builds a SELECT from a template and sends it to a provider, or searches
 * a dataset already loaded, and then writes the key and shows the code and the name. Recording
 * providers stand in for the server, so the tests can check the exact SQL, its parameters and the
 * number of queries. Further tests cover the drop-down list and its search, refused values, server
 * errors, and forms destroyed while a lookup is in use.
 */
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbComboBox.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "components/CLibDbGrid.h"
#include "components/LegendasColunasLookup.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataPacket.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The rows served as CLIENTES. Keys and codes differ in every row, so a mix-up of the two shows;
// two names start with B for the incremental search, and one has an apostrophe for the quoting.
struct Cliente {
    int pk;
    int codigo;
    const char* nome;
};
const Cliente kClientes[] = {
    {1, 10, "Alfa Comércio"},
    {2, 12, "Beta Serviços"},
    {3, 7, "D'Ávila Ltda"},
    {4, 30, "Bravo S.A."},
};

struct Pedido {
    QString sql;
    QStringList params; // "NAME=value"
};

// Records every SELECT the combo sends and answers it from the table above, as the server would.
class ProvedorGravador : public TDataProvider {
public:
    // In order of arrival. Tests clear it just before the step they measure, since building the
    // combo may already have sent a query.
    std::vector<Pedido> Pedidos;

    // Records the request first, metadata-only ones included, so the counts in the tests cover
    // everything sent.
    QByteArray GetRecords(const TParams& params, const QString& sql, bool metadataOnly) override {
        Pedido p{sql, {}};
        for (const TParam& x : params)
            p.params << x.Name() + QLatin1Char('=') + x.Value().toString();
        Pedidos.push_back(p);
        // The query for the minimum number of characters reads another table, so it gets its own
        // single row with the value 3.
        if (sql.contains(QLatin1String("From Lookups"))) {
            TPacketWriter m({Campo("MINIMOSELECT", ftInteger)});
            m.BeginRow();
            m.WriteInteger(3);
            m.EndRow();
            return m.Finish();
        }
        TPacketWriter w({Campo("PK", ftInteger), Campo("CODIGO", ftInteger), Campo("NOME", ftString, 40)},
                        metadataOnly);
        // A metadata request wants the field definitions alone, so it gets a packet without rows.
        if (metadataOnly) return w.Finish();
        for (const Cliente& c : kClientes) {
            if (!Atende(c, params, sql)) continue;
            w.BeginRow();
            w.WriteInteger(c.pk);
            w.WriteInteger(c.codigo);
            w.WriteString(QString::fromUtf8(c.nome));
            w.EndRow();
        }
        return w.Finish();
    }
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }

private:
    // tamanho matters for strings; integer fields leave it at 0.
    static TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
        TFieldDef d;
        d.Name = QString::fromLatin1(nome);
        d.DataType = tipo;
        d.Size = tamanho;
        return d;
    }
    // Decides whether a row answers the SELECT by recognising the clauses the combo writes, from
    // the most specific to none. A new form of clause must be added here, or it falls through to
    // the end and matches every row.
    static bool Atende(const Cliente& c, const TParams& params, const QString& sql) {
        // Clauses that match nothing come first: they may carry no parameter, and the last return
        // would otherwise let every row through.
        if (sql.contains(QLatin1String("1 <> 1")) || sql.contains(QLatin1String("1<>1")) ||
            sql.contains(QLatin1String("(0 = 1)")))
            return false;
        if (const TParam* pk = params.FindParam(u"PK_Lookup")) return pk->Value().toInt() == c.pk;
        if (const TParam* ak = params.FindParam(u"AK_Lookup")) {
            const QString v = ak->Value().toString();
            // A cast of NOME in the SQL means the search is by name; otherwise the value is
            // compared with the code as text, so "10" finds code 10.
            if (sql.contains(QLatin1String("cast(C.NOME"))) return QString::fromUtf8(c.nome) == v;
            return QString::number(c.codigo) == v;
        }
        const qsizetype like = sql.indexOf(QLatin1String(" like '"));
        if (like >= 0) {
            // the literal as Firebird reads it: '' is one apostrophe
            QString lit;
            // The searched text " like '" is 7 characters long, so the loop starts just inside the
            // opening quote and stops at the first apostrophe that is not doubled. '%D''Á%' is
            // read as %D'Á%.
            for (qsizetype i = like + 7; i < sql.size(); ++i) {
                if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        // Steps over the second apostrophe of the pair, which would otherwise be
                        // taken for the end of the literal.
                        ++i;
                        continue;
                    }
                    break;
                }
                lit += sql[i];
            }
            // Cuts the % at each end and compares with the name in capitals, as the SQL applies
            // Upper to the column: D'Á is found in the third client.
            return QString::fromUtf8(c.nome).toUpper().contains(lit.mid(1, lit.size() - 2));
        }
        // No known restriction, as with 1 = 1: the whole table is the answer.
        return true;
    }
};

// The combo replaces ClausulaLookup with its own condition. The text between << and >> stays for
// searches by the user and is dropped when a stored key is read.
const QString kSql = u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where <<C.ATIVO = 'S' "
                                    "and>> ClausulaLookup Order By C.NOME"_s;

class LookupTest : public TesteComJanela {
protected:
    // Members are constructed in the order they are declared, and a QWidget cannot be created
    // without a QApplication.
    QApplication* app = GaranteAplicacao(); // before the window below
    DadosMemoria d{{CampoMemoria("PK", ftInteger), CampoMemoria("FK_CLIENTE", ftInteger)},
                   {{{"PK", "100"}, {"FK_CLIENTE", "2"}}}};
    ProvedorGravador provedor;
    // Declared after the datasets and the provider, so it is destroyed before them: the combo, a
    // child of this window, goes while what it points to still exists.
    QWidget janela;
    TCvDbLookupComboBox* combo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* depois = nullptr;

    // Builds the window with the combo, the edit that receives the name and a field to move on to.
    // With ligado false the combo has no bound field and so no stored key to read.
    void Monta(bool ligado = true) {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbLookupComboBox(&janela);
        combo->setObjectName(u"DbLCCliente"_s);
        nome = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(nome);
        l->addWidget(depois);
        combo->SetProvider(&provedor);
        combo->SetSQL(kSql);
        combo->ListNomeTabelas = u"C"_s;
        combo->SetKeyField(u"PK"_s);
        combo->SetKeyFieldDisplay(u"CODIGO"_s);
        // The field whose value goes to the associated edit, nome.
        combo->KeyFieldAssociado = u"NOME"_s;
        combo->ListField = u"C.CODIGO;C.NOME"_s;
        combo->ListFieldDisplay = u"Código;Nome"_s;
        combo->ListFieldLength = u"60;200"_s;
        combo->SetEditAssociado(nome);
        // The combo writes the chosen key to the record, which needs the dataset in edit state.
        d.ds.Edit();
        if (ligado) {
            // Bound last, when provider, SQL and key fields are all in place, so that the stored
            // key 2 is read with a single query.
            combo->SetDataSource(&d.fonte);
            combo->SetDataField(u"FK_CLIENTE"_s);
        }
        MostraJanela(janela);
    }

    // Replaces the text through key events, as a user would. The Delete on the selected text
    // clears the old value even when texto is empty.
    void Digita(const QString& texto) {
        combo->SetFocus();
        combo->Edit()->selectAll();
        QTest::keyClick(combo->Edit(), Qt::Key_Delete);
        QTest::keyClicks(combo->Edit(), texto);
    }

    // The key in the record, not what the combo displays, so it tells whether a choice was really
    // written.
    QString Fk() { return d.ds.FieldByName(u"FK_CLIENTE")->AsString(); }
};

TEST_F(LookupTest, ChaveGravadaMostraORegistro) {
    Monta();
    // Exactly one query for the whole setup: setting the properties one by one must not search
    // each time.
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    // a stored key drops the protected block: the record shows even when inactive
    EXPECT_EQ(provedor.Pedidos[0].sql,
              
                  u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where  :PK_Lookup = C.PK Order By C.NOME"_s);
    // The key travels as a bound parameter and does not appear in the SQL text.
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{u"PK_Lookup=2"_s});
    EXPECT_EQ(combo->Text(), u"12"_s);
    EXPECT_EQ(nome->text(), u"Beta Serviços"_s);
}

// MontaClausula makes the condition from the text in the edit and the mode; MontaSql puts it into
// the template, removing the << >> marks but keeping their content. In the table, mode 5 searches
// for the typed text, 2 brings every row and 1 none.
TEST_F(LookupTest, SqlDeCadaModo) {
    Monta();
    struct Caso {
        const char* digitado;
        int modo;
        const char* sql;
        const char* params;
    };
    const Caso casos[] = {
        {"10", 5,
         "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and (C.CODIGO = :AK_Lookup) "
         "Order By C.NOME",
         "AK_Lookup=10"},
        // letters against a numeric code find nothing without asking for it
        {"ab", 5,
         "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and (0 = 1) Order By C.NOME", ""},
        {"", 2,
         "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and  1 = 1  Order By C.NOME", ""},
        {"", 1,
         "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and 1 <> 1 Order By C.NOME", ""},
    };
    for (const Caso& c : casos) {
        // Set before the clause is built, since MontaClausula reads the edit: "10" gives a
        // parameter, "ab" gives (0 = 1).
        combo->Edit()->setText(QString::fromUtf8(c.digitado));
        const QString clausula = combo->MontaClausula(c.modo);
        EXPECT_EQ(combo->MontaSql(clausula), QString::fromUtf8(c.sql)) << c.modo;
    }
    // what reaches the provider for a typed code
    provedor.Pedidos.clear();
    Digita(u"10"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    // One query for one Enter; moving the focus on must not search again.
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    // The same text as mode 5 in the table, so the typed path and the direct calls are shown to
    // agree.
    EXPECT_EQ(provedor.Pedidos[0].sql, QString::fromUtf8(casos[0].sql));
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{u"AK_Lookup=10"_s});
}

TEST_F(LookupTest, ParametrosDoFormulario) {
    Monta(false);
    // A template with a parameter of the form's own and no protected block.
    combo->SetSQL(u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.FK_EMPRESAS = "
                                 ":FK_EMPRESAS and ClausulaLookup"_s);
    // SetSQL fills Params from the text; ClausulaLookup has no colon and is not counted.
    ASSERT_EQ(combo->Params().Count(), 1);
    // Runs before the SELECT goes out, which is the form's chance to give its parameters their
    // current values.
    combo->OnBeforeAtivaSelect = [this](QObject*) {
        combo->Params().ParamByName(u"FK_EMPRESAS").SetAsInteger(5);
    };
    provedor.Pedidos.clear();
    Digita(u"12"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_GE(provedor.Pedidos.size(), 1u);
    // The code is compared as text through a cast here, while the bound combo in SqlDeCadaModo
    // compares C.CODIGO directly.
    EXPECT_EQ(
        provedor.Pedidos[0].sql,
        u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.FK_EMPRESAS = :FK_EMPRESAS and "
                       "(cast(C.CODIGO as VarChar(1000)) = :AK_Lookup)"_s);
    // The form's parameter comes first and the combo's AK_Lookup after it.
    EXPECT_EQ(provedor.Pedidos[0].params,
              (QStringList{u"FK_EMPRESAS=5"_s, u"AK_Lookup=12"_s}));
}

TEST_F(LookupTest, ClausulaComCamposDeAcesso) {
    Monta();
    // Extra fields the typed text is searched in, joined with "or". The semicolon at the end must
    // not add an empty term.
    combo->ListFieldAcesso = u"C.CPF;C.PK;"_s;
    combo->Edit()->setText(u"123"_s);
    // C.CODIGO and C.PK are known integers and compare directly; C.CPF is not in the select list
    // and is cast to text.
    EXPECT_EQ(combo->MontaClausula(5),
              u"((C.CODIGO = :AK_Lookup) or (cast(C.CPF as VarChar(1000)) = :AK_Lookup) or "
                             "(C.PK = :AK_Lookup))"_s);
    combo->Edit()->setText(u"x"_s);
    // For a letter, the numeric display field becomes (0 = 1) and the numeric C.PK is left out
    // altogether, so only the text comparison can still match.
    EXPECT_EQ(combo->MontaClausula(5),
              u"((0 = 1) or (cast(C.CPF as VarChar(1000)) = :AK_Lookup))"_s);
}

// Code 7 belongs to key 3: the record gets the 3 while the combo keeps showing the 7. Enter moves
// past nome, which only displays the name, to the next field.
TEST_F(LookupTest, CodigoExistenteGravaAChave) {
    Monta();
    Digita(u"7"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    EXPECT_EQ(Fk(), u"3"_s);
    EXPECT_EQ(nome->text(), u"D'Ávila Ltda"_s);
    EXPECT_EQ(combo->Text(), u"7"_s);
}

// A stored key whose record the combo's query does not bring back (the form's filter leaves it
// out: an account since made inactive) stays in the record while the user types nothing: the focus
// passing by Tab, a second visit by mouse and the save's validation write nothing; what the user
// types still replaces it.
TEST_F(LookupTest, ChaveQueAConsultaNaoTrazSoMudaPeloUsuario) {
    Monta();
    // Ends the edit opened by Monta, so the new key can be stored as if the record had come that
    // way.
    d.ds.Cancel();
    // the record comes to the form with the key of a record the query leaves out, then "Altera"
    d.ds.Edit();
    // No row of the table has key 99, so the query comes back empty.
    d.ds.FieldByName(u"FK_CLIENTE")->SetAsInteger(99);
    d.ds.Post();
    // No code can be shown, yet the field still holds 99. An empty combo over a filled field is
    // the state that must not be written back.
    EXPECT_EQ(combo->Text(), QString());
    // In edit state again, so that a wrong write by the combo would succeed and show up in Fk().
    d.ds.Edit();
    MensagensCapturadas msgs;
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Tab);
    EXPECT_TRUE(depois->hasFocus());
    QTest::mouseClick(combo->Edit(), Qt::LeftButton);
    QTest::mouseClick(depois, Qt::LeftButton);
    EXPECT_TRUE(combo->Corvane()->Valida(combo));
    // Asks the bound controls to hand over pending changes, as a save does; the combo has none.
    d.ds.UpdateRecord();
    EXPECT_EQ(Fk(), u"99"_s);
    EXPECT_TRUE(msgs.Textos.isEmpty());
    // Typing ends the protection: code 10 is found and its key 1 replaces the 99.
    Digita(u"10"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Tab);
    EXPECT_EQ(Fk(), u"1"_s);
}

// An unknown code gives one message, keeps the focus in the combo and leaves the stored key 2
// alone.
TEST_F(LookupTest, CodigoInexistenteERecusado) {
    Monta();
    MensagensCapturadas msgs;
    Digita(u"99"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Valor inválido para o campo."_s);
    EXPECT_EQ(msgs.Tipos[0], 1);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    // The refused text is selected, so the next key typed replaces it.
    EXPECT_EQ(combo->Edit()->selectedText(), u"99"_s);
    EXPECT_EQ(Fk(), u"2"_s);
}

TEST_F(LookupTest, NomeComApostrofoEEncontrado) {
    Monta();
    MensagensCapturadas msgs;
    // The roles change: the user now types the name and the associated edit shows the code.
    combo->SetKeyFieldDisplay(u"NOME"_s);
    combo->KeyFieldAssociado = u"CODIGO"_s;
    provedor.Pedidos.clear();
    Digita(u"D'"_s);
    // Replaces what was typed, so the search is for the whole name with its apostrophe.
    combo->Edit()->setText(u"D'Ávila Ltda"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(msgs.Textos.isEmpty());
    ASSERT_GE(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(provedor.Pedidos[0].sql,
              
                  u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and (cast(C.NOME as "
                  "VarChar(1000)) = :AK_Lookup) Order By C.NOME"_s);
    // the value goes as typed: the bound parameter needs no doubled apostrophes
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{u"AK_Lookup=D'Ávila Ltda"_s});
    EXPECT_EQ(Fk(), u"3"_s);
    // The code of the client found, since KeyFieldAssociado is now CODIGO.
    EXPECT_EQ(nome->text(), u"7"_s);
}

// An empty value that is not required passes validation, and the provider must not be asked about
// it.
TEST_F(LookupTest, VazioNaoObrigatorioValidaSemConsulta) {
    Monta();
    combo->SetText(QString());
    provedor.Pedidos.clear();
    EXPECT_TRUE(combo->Corvane()->Valida(combo));
    EXPECT_TRUE(provedor.Pedidos.empty());
}

TEST_F(LookupTest, ChaveZeroEsvaziaSemConsulta) {
    Monta();
    provedor.Pedidos.clear();
    // Key 0 means no record: the lookup dataset is emptied without a query and the field becomes
    // null, not 0.
    combo->AtribuiChave(0);
    EXPECT_TRUE(provedor.Pedidos.empty());
    EXPECT_TRUE(combo->DataSetLookup()->IsEmpty());
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_TRUE(d.ds.FieldByName(u"FK_CLIENTE")->IsNull());
    combo->AtribuiChave(4);
    // A real key after the empty state sends its one query and fills text and field again.
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(combo->Text(), u"30"_s);
    EXPECT_EQ(Fk(), u"4"_s);
}

TEST_F(LookupTest, ValorNaoCadastradoPerguntaQuandoNaoObrigatorio) {
    Monta(false);
    // With this off, an unknown value is not refused outright; the user is asked whether to accept
    // it.
    combo->RelacionamentoObrigatorio = false;
    int respostas = 0;
    // Keeps the handler in place before, so it can be put back once the question has been
    // answered.
    const TMostraMensagem anterior =
        DefineMostraMensagem([&](const QString& t, int tipo, uint8_t) -> uint16_t {
            EXPECT_EQ(t, u"Valor não cadastrado, aceita valor digitado ?"_s);
            EXPECT_EQ(tipo, 3);
            ++respostas;
            return 7; // Não
        });
    Digita(u"55"_s);
    // Leaving the combo is what starts the validation, so the question appears inside this call.
    depois->setFocus();
    // Restored before the test ends: the lambda refers to the local respostas and must not be
    // called after that.
    DefineMostraMensagem(anterior);
    EXPECT_EQ(respostas, 1);
    // The answer was no, so the focus returns to the combo for another value.
    EXPECT_TRUE(combo->Edit()->hasFocus());
}

TEST_F(LookupTest, BlocoProtegidoSemFim) {
    Monta(false);
    // Opens a protected block with << and never closes it. SetSQL takes the text as it is; the
    // error comes when a key is assigned and the SQL has to be built.
    combo->SetSQL(u"Select C.PK From CLIENTES C Where <<C.ATIVO = 'S' and ClausulaLookup"_s);
    try {
        combo->AtribuiChave(1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message carries the combo's object name, so on a form with many lookups the bad SQL
        // can be found.
        EXPECT_EQ(e.Message(),
                  u"Fim de bloco protegido não localizado. Componente:DbLCCliente"_s);
    }
}

// Opens the list, searches in it by typing and picks a record with Enter, twice. The keys go to
// the grid, since that is where the user types once the list is open.
TEST_F(LookupTest, ListaComPesquisaIncremental) {
    Monta();
    combo->DropDown();
    ASSERT_TRUE(combo->Popup());
    ASSERT_TRUE(combo->Popup()->isVisible());
    EXPECT_EQ(
        provedor.Pedidos.back().sql,
        
            u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and  1 = 1  Order By C.NOME"_s);
    TCvDbGrid* grade = combo->Grade();
    EXPECT_EQ(grade->SortColumn(), 1); // the description column orders the list
    TClientDataSet* ds = combo->DataSetLookup();
    struct Passo {
        Qt::Key tecla;
        const char* pesquisa;
        const char* nome;
    };
    // The search text grows with each key and the current record follows it: "b" finds Beta, the
    // first in name order, "br" moves to Bravo, and Backspace goes back to the first match for
    // "b".
    const Passo passos[] = {
        {Qt::Key_B, "b", "Beta Serviços"},
        {Qt::Key_R, "br", "Bravo S.A."},
        {Qt::Key_X, "br", "Bravo S.A."}, // nothing starts with "brx": the x is dropped
        {Qt::Key_Backspace, "b", "Beta Serviços"},
    };
    for (const Passo& p : passos) {
        QTest::keyClick(grade, p.tecla);
        EXPECT_EQ(combo->TextoPesquisa(), QString::fromLatin1(p.pesquisa));
        // The search moves the cursor of the lookup dataset, and that record is the one Enter will
        // choose.
        EXPECT_EQ(ds->FieldByName(u"NOME")->AsString(), QString::fromUtf8(p.nome));
    }
    // After the Backspace the cursor is on Beta, whose key is 2.
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(Fk(), u"2"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(combo->Popup()->isVisible());
    // The search starts afresh with each opening: "a" alone finds Alfa, with nothing left of the
    // earlier "b".
    QTest::keyClick(grade, Qt::Key_A);
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(Fk(), u"1"_s);
    EXPECT_EQ(combo->Text(), u"10"_s);
    EXPECT_EQ(nome->text(), u"Alfa Comércio"_s);
}

// A combo that shows a code and has no edit beside it for the name shows the name itself, beside
// the code: the user sees whom he chose, not "12". With an edit beside it the name goes there.
TEST_F(LookupTest, SemEditAssociadoMostraONomeAoLadoDoCodigo) {
    Monta();
    EXPECT_EQ(combo->NomeExibido(), u"Beta Serviços"_s); // the key stored at the start
    // From here on the combo has nowhere else to put the name and must show it itself.
    combo->SetEditAssociado(nullptr);
    Digita(u"10"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Tab);
    EXPECT_EQ(Fk(), u"1"_s);
    EXPECT_EQ(combo->Text(), u"10"_s);
    // Found by object name, which ties the test to the name the combo gives its inner label.
    auto* rotulo = combo->findChild<QLabel*>(u"LblNomeLookup"_s);
    ASSERT_NE(rotulo, nullptr);
    EXPECT_TRUE(rotulo->isVisible());
    EXPECT_EQ(rotulo->text(), u"Alfa Comércio"_s);
    EXPECT_EQ(combo->NomeExibido(), u"Alfa Comércio"_s);
    // the code and the name share the combo without covering each other
    EXPECT_GE(rotulo->x(), combo->Edit()->x() + combo->Edit()->width());
    // A label squeezed to a few pixels would pass the checks above and still be unreadable.
    EXPECT_GT(rotulo->width(), 50);
}

// A narrow combo whose definition gives its columns no width opens a list wide enough for the
// names, not one as narrow as itself that cuts them.
TEST_F(LookupTest, ListaSemLargurasMostraOsNomesInteiros) {
    Monta();
    // Without widths in the definition, the list has to measure its contents.
    combo->ListFieldLength.clear();
    combo->setFixedWidth(105);
    // Lets the layout apply the new width before the list opens.
    QApplication::processEvents();
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(combo->Popup() && combo->Popup()->isVisible());
    TCvDbGrid* grade = combo->Grade();
    const QFontMetrics fm(grade->font());
    const int nome = fm.horizontalAdvance(u"Beta Serviços"_s);
    EXPECT_GE(grade->columnWidth(1), nome);
    // The popup must hold both columns side by side, although the combo itself is only 105 wide.
    EXPECT_GE(combo->Popup()->width(), grade->columnWidth(0) + grade->columnWidth(1));
    // Closes the list, so that no popup stays open when the window is destroyed.
    QTest::keyClick(grade, Qt::Key_Escape);
}

// Esc in the combo: an open list is closed and the form stays; with the list closed the key goes
// on to the form, which closes on it as it does from any other field.
TEST_F(LookupTest, EscComAListaFechadaEDoForm) {
    // A QDialog of its own, because the point is what the dialog does with Esc; the fixture's
    // window is not used.
    QDialog form;
    auto* l = new QVBoxLayout(&form);
    auto* c = new TCvDbLookupComboBox(&form);
    auto* outro = new QLineEdit(&form);
    l->addWidget(c);
    l->addWidget(outro);
    c->SetProvider(&provedor);
    c->SetSQL(kSql);
    c->ListNomeTabelas = u"C"_s;
    c->SetKeyField(u"PK"_s);
    c->SetKeyFieldDisplay(u"CODIGO"_s);
    c->ListField = u"C.CODIGO;C.NOME"_s;
    c->ListFieldDisplay = u"Código;Nome"_s;
    c->ListFieldLength = u"60;200"_s;
    MostraJanela(form);
    c->SetFocus();
    QTest::keyClick(c->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(c->Popup() && c->Popup()->isVisible());
    // Sent to the grid, as the open list has the keyboard. It closes the popup only.
    QTest::keyClick(c->Grade(), Qt::Key_Escape);
    EXPECT_FALSE(c->Popup()->isVisible());
    EXPECT_TRUE(form.isVisible());
    // Back in the combo with the list closed, the next Esc must be left unhandled to reach the
    // dialog.
    c->SetFocus();
    QTest::keyClick(c->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // QDialog answers Esc with reject(), so this result shows that the key travelled up from the
    // edit.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// A list whose definition leaves its columns untitled titles them with the columns' captions,
// never with the raw names; a title the definition gives stays.
TEST_F(LookupTest, ColunasSemTituloMostramALegendaDoCampo) {
    Monta();
    // One separator and no text: two columns, both with an empty title.
    combo->ListFieldDisplay = u";"_s;
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(combo->Popup() && combo->Popup()->isVisible());
    TCvDbGrid* grade = combo->Grade();
    EXPECT_EQ(grade->TituloColuna(0), u"Código"_s);
    EXPECT_EQ(grade->TituloColuna(1), u"Nome"_s);
    EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Código"_s);
    QTest::keyClick(grade, Qt::Key_Escape);
    // The new titles apply at the next opening, and each column decides for itself: the first
    // keeps the given "Cód." and the second still gets its caption.
    combo->ListFieldDisplay = u"Cód.;"_s;
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(grade->TituloColuna(0), u"Cód."_s);
    EXPECT_EQ(grade->TituloColuna(1), u"Nome"_s);
    QTest::keyClick(grade, Qt::Key_Escape);

    // The table prefix is dropped and the case ignored. A name that is not recognised only gets a
    // capital first letter: CODIGOPOSTAL becomes Codigopostal and is not shortened to "Código".
    struct Caso {
        const char* campo;
        const char* legenda;
    };
    const Caso casos[] = {
        {"C.CONTACORRENTE", "Conta Corrente"}, {"DIGITOVERIFICADOR", "Dígito"}, {"H.CODIGOHISTORICO", "Código"},
        {"DESCRICAO", "Descrição"},            {"descricao", "Descrição"},     {"SIGLAESTADOS", "UF"},
        {"CODIGOPOSTAL", "Codigopostal"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LegendaColunaLookup(QString::fromLatin1(c.campo)), QString::fromUtf8(c.legenda)) << c.campo;
}

TEST_F(LookupTest, FiltroDaListaComMinimo) {
    Monta();
    // With a minimum the list gets a filter edit, and rows come only after enough characters are
    // typed.
    combo->SetMinimoParaSelect(3);
    MensagensCapturadas msgs;
    provedor.Pedidos.clear();
    combo->DropDown();
    ASSERT_TRUE(combo->EditFiltro());
    EXPECT_TRUE(combo->DataSetLookup()->IsEmpty()); // the list opens empty
    // Two characters, one below the minimum: a message is shown.
    combo->EditFiltro()->setText(u"o'"_s);
    combo->AplicaFiltro();
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0],
              u"Deve ser informado no mínimo 3 caracteres para que a Lista possa ser exibida"_s);
    // Exactly three characters, which is enough. The text is a literal in this SQL, so the combo
    // puts it in capitals, accent included, and doubles the apostrophe: '%D''Á%'.
    combo->EditFiltro()->setText(u"d'á"_s);
    combo->AplicaFiltro();
    EXPECT_EQ(provedor.Pedidos.back().sql,
              
                  u"Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and Upper(C.NOME) like "
                  "'%D''Á%' Order By C.NOME"_s);
    // One client contains D'Á, which also shows that the doubled apostrophe is read back as one.
    EXPECT_EQ(combo->DataSetLookup()->RecordCount(), 1);
    // Long enough but in no name, so the search runs and reports that nothing was found.
    combo->EditFiltro()->setText(u"zzz"_s);
    combo->AplicaFiltro();
    EXPECT_EQ(msgs.Textos.last(), u"Nenhuma ocorrência encontrada."_s);
    combo->FechaLista(false);
}

TEST_F(LookupTest, MinimoLidoDaTabelaLookups) {
    Monta(false);
    // Ends in an apostrophe on purpose: the name goes into the SQL as a literal.
    combo->TabelaMinimoSelect = u"Clientes'"_s;
    provedor.Pedidos.clear();
    combo->DropDown();
    // Two requests in a fixed order: the minimum first, because it decides how the list query is
    // written.
    ASSERT_GE(provedor.Pedidos.size(), 2u);
    // Three apostrophes at the end: two for the one in the name and one to close the literal.
    EXPECT_EQ(provedor.Pedidos[0].sql,
              u"Select MinimoSelect From Lookups Where Upper(NomeCadastro) = 'CLIENTES'''"_s);
    EXPECT_EQ(combo->MinimoParaSelect(), 3);
    // with a minimum the list opens empty
    EXPECT_EQ(provedor.Pedidos[1].sql.toStdString(),
              "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and 1 <> 1 Order By C.NOME");
    ASSERT_TRUE(combo->EditFiltro());
    combo->FechaLista(false);
}

TEST_F(LookupTest, BotaoAdicionalAtribuiAChaveDevolvida) {
    Monta();
    // The handler returns a key through pk. The combo then treats it like a chosen record, storing
    // the key and showing code and name.
    combo->OnClickBtnAdicional = [](QObject*, int& pk) { pk = 1; };
    QTest::keyClick(combo->Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Fk(), u"1"_s);
    EXPECT_EQ(nome->text(), u"Alfa Comércio"_s);
    EXPECT_EQ(combo->TextoAjuda(),
              u"Ctrl-Seta para Baixo: Pesquisa Rápida  -  Ctrl-Enter: Cadastro"_s);
    // Without the button the Ctrl-Enter shortcut goes from the help text as well.
    combo->SetBotaoAdicional(false);
    EXPECT_EQ(combo->TextoAjuda(), u"Ctrl-Seta para Baixo: Pesquisa Rápida"_s);
}

// In a read-only combo neither shortcut may act: Ctrl-Enter must not call the button's handler and
// Ctrl-Down must not open the list.
TEST_F(LookupTest, SomenteLeituraIgnoraAtalhos) {
    Monta();
    int cliques = 0;
    combo->OnClickBtnAdicional = [&](QObject*, int&) { ++cliques; };
    combo->SetReadOnly(true);
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(cliques, 0);
    // The popup may not have been created at all, so a null pointer also counts as closed.
    EXPECT_TRUE(!combo->Popup() || !combo->Popup()->isVisible());
}

} // namespace

namespace {

// The same combo fed from a dataset already loaded: no provider and no SQL, so display, validation
// and list all work on those rows.
class LookupExplicitoTest : public TesteComJanela {
protected:
    QApplication* app = GaranteAplicacao();
    DadosMemoria d{{CampoMemoria("PK", ftInteger), CampoMemoria("FK_BANCO", ftInteger)},
                   {{{"PK", "1"}, {"FK_BANCO", "20"}}}};
    // The codes are text with leading zeros, and the load order (001, 237, 104) is not the code
    // order, so a test can tell one from the other.
    DadosMemoria bancos{{CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftString, 3),
                         CampoMemoria("NOME", ftString, 30)},
                        {{{"PK", "10"}, {"CODIGO", "001"}, {"NOME", "Brasil"}},
                         {{"PK", "20"}, {"CODIGO", "237"}, {"NOME", "Bradesco"}},
                         {{"PK", "30"}, {"CODIGO", "104"}, {"NOME", "Caixa"}}}};
    QWidget janela;
    TCvDbLookupComboBox* combo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* depois = nullptr;

    // Like the other Monta, but the source is given last: the stored key 20 is looked up in it and
    // the combo shows 237.
    void Monta() {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbLookupComboBox(&janela);
        nome = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(nome);
        l->addWidget(depois);
        combo->SetKeyField(u"PK"_s);
        combo->SetKeyFieldDisplay(u"CODIGO"_s);
        combo->KeyFieldAssociado = u"NOME"_s;
        combo->ListField = u"CODIGO;NOME"_s;
        combo->ListFieldLength = u"40;150"_s;
        combo->SetEditAssociado(nome);
        d.ds.Edit();
        combo->SetDataSource(&d.fonte);
        combo->SetDataField(u"FK_BANCO"_s);
        combo->SetCDSExplicito(&bancos.ds);
        MostraJanela(janela);
    }
};

TEST_F(LookupExplicitoTest, MostraEValidaPeloConjuntoCarregado) {
    Monta();
    EXPECT_EQ(combo->Text(), u"237"_s);
    EXPECT_EQ(nome->text(), u"Bradesco"_s);
    combo->SetFocus();
    // Code 104 belongs to key 30, found in the loaded rows.
    combo->Edit()->setText(u"104"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_EQ(d.ds.FieldByName(u"FK_BANCO")->AsString(), u"30"_s);
    EXPECT_EQ(nome->text(), u"Caixa"_s);
    MensagensCapturadas msgs;
    combo->SetFocus();
    // Absent from the dataset, so it gets the same refusal as a code the server does not know.
    combo->Edit()->setText(u"999"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Valor inválido para o campo."_s);
    // the loaded dataset keeps its own position
    EXPECT_EQ(bancos.ds.RecNo(), 1);
}

// The form's filter limits what the list offers without touching the dataset it was given.
TEST_F(LookupExplicitoTest, ListaDoConjuntoComFiltroDoFormulario) {
    Monta();
    // Leaves keys 20 and 30, hence the two records counted below.
    combo->Filtro = u"PK > 10"_s;
    combo->DropDown();
    ASSERT_TRUE(combo->Popup());
    EXPECT_EQ(combo->DataSetLookup()->RecordCount(), 2);
    // No name starts with a digit; the record found is the one whose code, 104, starts with 1.
    QTest::keyClick(combo->Grade(), Qt::Key_1);
    EXPECT_EQ(combo->DataSetLookup()->FieldByName(u"NOME")->AsString(), u"Caixa"_s);
    QTest::keyClick(combo->Grade(), Qt::Key_Return);
    EXPECT_EQ(d.ds.FieldByName(u"FK_BANCO")->AsString(), u"30"_s);
    // The filter must not be left on the form's dataset, which the form may be showing elsewhere.
    EXPECT_EQ(bancos.ds.Filtered(), false);
}

// The list opens tall enough to show its rows whole under the titles (every bank here), opened
// with the keyboard.
TEST_F(LookupExplicitoTest, ListaAbreMostrandoAsLinhas) {
    Monta();
    combo->SetFocus();
    for (int vez = 0; vez < 2; ++vez) { // the first opening and a later one, sized by the rows
        // Alt-Down opens the list just as Ctrl-Down does.
        QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(combo->Popup() && combo->Popup()->isVisible());
        QTableView* g = combo->Grade();
        // Room for all three rows without the header, which lies outside the viewport.
        EXPECT_GE(g->viewport()->height(), 3 * g->rowHeight(0)) << vez;
        QTest::keyClick(g, Qt::Key_Escape);
        EXPECT_FALSE(combo->Popup()->isVisible());
    }
}

// Monta is not used: a bound field would bring its stored key 20, while here the text must come
// from AbreTabelaEofBof alone.
TEST_F(LookupExplicitoTest, AbreNoMenorCodigo) {
    auto* l = new QVBoxLayout(&janela);
    combo = new TCvDbLookupComboBox(&janela);
    l->addWidget(combo);
    combo->SetKeyField(u"PK"_s);
    combo->SetKeyFieldDisplay(u"CODIGO"_s);
    // Set before the dataset, because assigning the dataset is what opens the combo on a record.
    combo->AbreTabelaEofBof = atBof;
    combo->SetCDSExplicito(&bancos.ds);
    EXPECT_EQ(combo->Text(), u"001"_s);
    combo->AbreTabelaEofBof = atEof;
    combo->SetText(QString());
    combo->ReabreTabelaEofBof();
    // The highest code, not the last row loaded, which is 104: first and last follow the order of
    // the display field.
    EXPECT_EQ(combo->Text(), u"237"_s);
}

} // namespace

#include "platform/remote/RemoteDataProvider.h"

namespace {

class LookupConexaoTest : public TesteComJanela {};

TEST_F(LookupConexaoTest, ConjuntoProprioNoProvedorGenericoDaConexao) {
    // Declared before the combo, so it is destroyed after it and the combo never holds a dead
    // connection.
    TCvSocketConnection conexao;
    TCvDbLookupComboBox combo;
    // Given only a connection, the combo makes its own remote provider with a default provider
    // name.
    combo.SetRemoteServer(&conexao);
    auto* remoto = dynamic_cast<TRemoteDataProvider*>(combo.Provider());
    ASSERT_NE(remoto, nullptr);
    EXPECT_EQ(remoto->Server(), &conexao);
    EXPECT_EQ(remoto->ProviderName(), u"DSPGenericoCorvane"_s);
    combo.SetProviderName(u"DSPOutro"_s);
    // The provider is fetched again, as the pointer from before the change of name need not be the
    // current one.
    remoto = dynamic_cast<TRemoteDataProvider*>(combo.Provider());
    ASSERT_NE(remoto, nullptr);
    EXPECT_EQ(remoto->ProviderName(), u"DSPOutro"_s);
    // Without a connection there is nothing to query, so the provider must go too.
    combo.SetRemoteServer(nullptr);
    EXPECT_EQ(combo.Provider(), nullptr);
}

// The combo reads either through a connection or from a given dataset, not both. Changing over
// asks the user first, because it discards the implicit settings.
TEST_F(LookupConexaoTest, FonteExplicitaExcluiAConexao) {
    TCvSocketConnection conexao;
    DadosMemoria bancos{{CampoMemoria("PK", ftInteger)}, {{{"PK", "1"}}}};
    TCvDbLookupComboBox combo;
    combo.SetRemoteServer(&conexao);
    combo.SetSQL(u"Select B.PK From BANCOS B Where ClausulaLookup"_s);
    combo.SetKeyField(u"PK"_s);
    QStringList perguntas;
    // Captured by reference, so one handler can answer no (7) to the first question and yes (6) to
    // the second.
    uint16_t resposta = 7;
    const TMostraMensagem anterior = DefineMostraMensagem([&](const QString& t, int, uint8_t) {
        perguntas << t;
        return resposta;
    });
    combo.SetCDSExplicito(&bancos.ds); // Não: nothing changes
    EXPECT_EQ(combo.CDSExplicito(), nullptr);
    EXPECT_EQ(combo.RemoteServer(), &conexao);
    resposta = 6;
    combo.SetCDSExplicito(&bancos.ds);
    // Put back before the checks, since an ASSERT leaves the test at once and the lambda refers to
    // its locals.
    DefineMostraMensagem(anterior);
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[0],
              u"Atribuindo-se o CDSExplicito as informações usadas para acesso ao banco de "
                             "forma implicita seram removidas. Confirma ?"_s);
    EXPECT_EQ(combo.CDSExplicito(), &bancos.ds);
    EXPECT_EQ(combo.RemoteServer(), nullptr);
    EXPECT_EQ(combo.GetSQL(), QString());
    // The key field is cleared along with the connection and the SQL, so code that switches to a
    // dataset this way has to set KeyField again.
    EXPECT_EQ(combo.KeyField(), QString());
}

} // namespace

namespace {

// A provider whose server refuses every SELECT.
class ProvedorComErro : public TDataProvider {
public:
    int Chamadas = 0;
    QByteArray GetRecords(const TParams&, const QString&, bool) override {
        // Counted before the throw, so that a failed query still counts.
        ++Chamadas;
        throw Exception(u"Tabela CLIENTES desconhecida"_s);
    }
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }
};

// The exception is raised while a key press is being handled, and Qt does not support exceptions
// passing through its event delivery. The combo must catch it, show the server's message and keep
// the focus, as with any refused value.
TEST_F(LookupConexaoTest, ErroDoServidorAoDigitarEMostradoEOValorRecusado) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* combo = new TCvDbLookupComboBox(&janela);
    auto* depois = new QLineEdit(&janela);
    l->addWidget(combo);
    l->addWidget(depois);
    ProvedorComErro provedor;
    combo->SetProvider(&provedor);
    combo->SetSQL(kSql);
    combo->ListNomeTabelas = u"C"_s;
    combo->SetKeyField(u"PK"_s);
    combo->SetKeyFieldDisplay(u"CODIGO"_s);
    MostraJanela(janela);
    MensagensCapturadas msgs;
    combo->SetFocus();
    QTest::keyClicks(combo->Edit(), u"10"_s);
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_GE(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], u"Tabela CLIENTES desconhecida"_s);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    // Shows that the message came from a query really sent to the provider.
    EXPECT_GE(provedor.Chamadas, 1);
}

} // namespace

namespace {

// Counts the end-of-transaction requests that reach the provider.
class ProvedorComFim : public ProvedorGravador {
public:
    // Hides the list of the same name in the base class: SELECTs are still recorded there, and
    // this one holds only the values given to DataRequest.
    QList<int> Pedidos;
    QVariant DataRequest(const QVariant& entrada) override {
        Pedidos << entrada.toInt();
        return {};
    }
};

TEST_F(LookupConexaoTest, CadaConsultaEncerraATransacaoAnterior) {
    ProvedorComFim provedor;
    TCvDbLookupComboBox combo;
    combo.SetProvider(&provedor);
    combo.SetSQL(kSql);
    combo.ListNomeTabelas = u"C"_s;
    combo.SetKeyField(u"PK"_s);
    combo.SetKeyFieldDisplay(u"CODIGO"_s);
    combo.AtribuiChave(2);
    combo.AtribuiChave(3);
    // One request with the value 4 for each key assigned; a missing one would leave a transaction
    // open behind a query.
    EXPECT_EQ(provedor.Pedidos, (QList<int>{4, 4}));
    // The code of key 3, so the lookups still work with the extra requests in between.
    EXPECT_EQ(combo.Text(), u"7"_s);
}

} // namespace

// --- a form freed while its lookups are open, focused or typed in --------------------------------

namespace {

// What the form's handlers heard after the form's own destructor had run: each is a use of a
// form that is gone (its datasets, its status bar, its members).
int gChamadasAposDestruicao = 0;
// Raised in the body of the form's destructor, before its members and child widgets are destroyed,
// so whatever fires during that later phase is counted.
bool gFormDestruido = false;

// A free function over globals: the handlers can call it after the form is gone without touching
// the form.
void Ouve() {
    if (gFormDestruido) ++gChamadasAposDestruicao;
}

// A register as the forms build them: a data source of its own, lookups whose handlers reach the
// form (a query of its own before every select, the close-up, the exit), a fixed-items combo.
class FormComLookups : public QDialog {
public:
    // The sources lead to different lists: rows from the provider, rows from a loaded dataset, and
    // a provider list with a filter edit because of the minimum.
    enum class Fonte { Provedor, Explicita, MinimoFiltro };
    FormComLookups(TDataProvider* provedor, Fonte fonte) {
        setObjectName(u"FormComLookups"_s);
        auto* l = new QVBoxLayout(this);
        combo = new TCvDbLookupComboBox(this);
        combo->setObjectName(u"DbLCCliente"_s);
        l->addWidget(combo);
        if (fonte == Fonte::Explicita) {
            combo->SetCDSExplicito(&clientes.ds);
        } else {
            combo->SetProvider(provedor);
            combo->SetSQL(kSql);
            combo->ListNomeTabelas = u"C"_s;
        }
        if (fonte == Fonte::MinimoFiltro) combo->SetMinimoParaSelect(3);
        combo->SetKeyField(u"PK"_s);
        combo->SetKeyFieldDisplay(u"CODIGO"_s);
        combo->KeyFieldAssociado = u"NOME"_s;
        combo->ListField = u"CODIGO;NOME"_s;
        combo->ListFieldLength = u"60;200"_s;
        combo->SetDataSource(&dados.fonte);
        combo->SetDataField(u"FK_CLIENTE"_s);
        // The lambdas capture nothing, so a late call is counted rather than reading freed memory.
        combo->OnBeforeAtivaSelect = [](QObject*) { Ouve(); };
        combo->OnCloseUp = [](QObject*) { Ouve(); };
        combo->OnExit = [](QObject*) { Ouve(); };
        itens = new TCvDbComboBox(this);
        itens->setObjectName(u"DbCBTipo"_s);
        itens->SetItems({u"Ativo"_s, u"Inativo"_s});
        itens->OnCloseUp = [](QObject*) { Ouve(); };
        itens->OnExit = [](QObject*) { Ouve(); };
        l->addWidget(itens);
        auto* outro = new QLineEdit(this);
        l->addWidget(outro);
        // In edit state, a code typed but not confirmed could still be written during the
        // destruction, which is one of the cases tested.
        dados.ds.Edit();
    }
    // This body runs first, then the members below are destroyed, and last the QWidget base
    // deletes the children. The combos therefore outlive the datasets they are bound to, and
    // nothing in their own destruction may reach back to the form.
    ~FormComLookups() override { gFormDestruido = true; }

    DadosMemoria dados{{CampoMemoria("PK", ftInteger), CampoMemoria("FK_CLIENTE", ftInteger)},
                       {{{"PK", "100"}, {"FK_CLIENTE", "2"}}}};
    DadosMemoria clientes{{CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftInteger),
                           CampoMemoria("NOME", ftString, 40)},
                          {{{"PK", "1"}, {"CODIGO", "10"}, {"NOME", "Alfa"}},
                           {{"PK", "2"}, {"CODIGO", "12"}, {"NOME", "Beta"}}}};
    // Owned by the form through Qt's parent link; these are plain pointers for the tests.
    TCvDbLookupComboBox* combo = nullptr;
    TCvDbComboBox* itens = nullptr;
};

class LookupFormFechado : public TesteComJanela {
protected:
    // The counters are global and would otherwise keep the values of an earlier test.
    void SetUp() override {
        TesteComJanela::SetUp();
        gChamadasAposDestruicao = 0;
        gFormDestruido = false;
    }
    ProvedorGravador provedor;
};

// Puts a form in a state where a lookup is busy, destroys it in one of two ways and checks that no
// handler ran after its destructor. SCOPED_TRACE names the case in any failure.
TEST_F(LookupFormFechado, NadaDoFormRodaDepoisDoSeuDestrutor) {
    using F = FormComLookups::Fonte;
    enum class Estado { ListaAberta, ListaDeItensAberta, Digitado, ListaAbertaComFiltroDigitado };
    enum class Fim { Delete, FechaComDeleteOnClose };
    struct Caso {
        const char* nome;
        F fonte;
        Estado estado;
        Fim fim;
    };
    const Caso casos[] = {
        {"lista aberta, delete", F::Provedor, Estado::ListaAberta, Fim::Delete},
        {"lista aberta, close", F::Provedor, Estado::ListaAberta, Fim::FechaComDeleteOnClose},
        {"fonte explícita, lista aberta, delete", F::Explicita, Estado::ListaAberta, Fim::Delete},
        {"fonte explícita, lista aberta, close", F::Explicita, Estado::ListaAberta, Fim::FechaComDeleteOnClose},
        {"mínimo, lista aberta, delete", F::MinimoFiltro, Estado::ListaAberta, Fim::Delete},
        {"mínimo, filtro digitado, close", F::MinimoFiltro, Estado::ListaAbertaComFiltroDigitado,
         Fim::FechaComDeleteOnClose},
        {"código digitado sem sair, delete", F::Provedor, Estado::Digitado, Fim::Delete},
        {"código digitado sem sair, close", F::Provedor, Estado::Digitado, Fim::FechaComDeleteOnClose},
        {"lista de itens aberta, delete", F::Provedor, Estado::ListaDeItensAberta, Fim::Delete},
        {"lista de itens aberta, close", F::Provedor, Estado::ListaDeItensAberta, Fim::FechaComDeleteOnClose},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Reset for each case, as the form of the case before left the flag raised.
        gChamadasAposDestruicao = 0;
        gFormDestruido = false;
        auto* form = new FormComLookups(&provedor, c.fonte);
        // Turns null by itself when the form is destroyed, so the test can check that without
        // using the dangling pointer.
        QPointer<QWidget> vivo(form);
        MostraJanela(*form);
        switch (c.estado) {
        case Estado::ListaAberta:
        case Estado::ListaAbertaComFiltroDigitado:
            form->combo->SetFocus();
            QTest::keyClick(form->combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
            ASSERT_TRUE(form->combo->Popup() && form->combo->Popup()->isVisible());
            if (c.estado == Estado::ListaAbertaComFiltroDigitado)
                QTest::keyClicks(form->combo->EditFiltro(), u"alf"_s);
            break;
        case Estado::ListaDeItensAberta:
            // This combo has a fixed list of items, so the open popup is looked for through the
            // application.
            form->itens->DropDown();
            ASSERT_TRUE(QApplication::activePopupWidget());
            break;
        // Leaves text in the edit with the focus still there: the exit and its validation are
        // pending when the form goes.
        case Estado::Digitado:
            form->combo->SetFocus();
            form->combo->Edit()->selectAll();
            QTest::keyClick(form->combo->Edit(), Qt::Key_Delete);
            QTest::keyClicks(form->combo->Edit(), u"10"_s);
            break;
        }
        if (c.fim == Fim::Delete) {
            delete form;
        } else {
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->close();
            // With WA_DeleteOnClose, close() only schedules the deletion. No event loop is running
            // here, so the deferred delete has to be sent by hand or the form would still be alive
            // at the check below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(vivo.isNull());
        EXPECT_EQ(gChamadasAposDestruicao, 0);
        while (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    }
}

} // namespace
