#include "components/CLibDbLookupComboBox.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "MensagensCapturadas.h"
#include "components/CLibDbGrid.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataPacket.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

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
    std::vector<Pedido> Pedidos;

    QByteArray GetRecords(const TParams& params, const QString& sql, bool metadataOnly) override {
        Pedido p{sql, {}};
        for (const TParam& x : params)
            p.params << x.Name() + QLatin1Char('=') + x.Value().toString();
        Pedidos.push_back(p);
        if (sql.contains(QLatin1String("From Lookups"))) {
            TPacketWriter m({Campo("MINIMOSELECT", ftInteger)});
            m.BeginRow();
            m.WriteInteger(3);
            m.EndRow();
            return m.Finish();
        }
        TPacketWriter w({Campo("PK", ftInteger), Campo("CODIGO", ftInteger), Campo("NOME", ftString, 40)},
                        metadataOnly);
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
    static TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
        TFieldDef d;
        d.Name = QString::fromLatin1(nome);
        d.DataType = tipo;
        d.Size = tamanho;
        return d;
    }
    static bool Atende(const Cliente& c, const TParams& params, const QString& sql) {
        if (sql.contains(QLatin1String("1 <> 1")) || sql.contains(QLatin1String("1<>1")) ||
            sql.contains(QLatin1String("(0 = 1)")))
            return false;
        if (const TParam* pk = params.FindParam(u"PK_Lookup")) return pk->Value().toInt() == c.pk;
        if (const TParam* ak = params.FindParam(u"AK_Lookup")) {
            const QString v = ak->Value().toString();
            if (sql.contains(QLatin1String("cast(C.NOME"))) return QString::fromUtf8(c.nome) == v;
            return QString::number(c.codigo) == v;
        }
        const qsizetype like = sql.indexOf(QLatin1String(" like '"));
        if (like >= 0) {
            // the literal as Firebird reads it: '' is one apostrophe
            QString lit;
            for (qsizetype i = like + 7; i < sql.size(); ++i) {
                if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        ++i;
                        continue;
                    }
                    break;
                }
                lit += sql[i];
            }
            return QString::fromUtf8(c.nome).toUpper().contains(lit.mid(1, lit.size() - 2));
        }
        return true;
    }
};

const QString kSql = QStringLiteral("Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where <<C.ATIVO = 'S' "
                                    "and>> ClausulaLookup Order By C.NOME");

class LookupTest : public TesteComJanela {
protected:
    QApplication* app = GaranteAplicacao(); // before the window below
    DadosMemoria d{{CampoMemoria("PK", ftInteger), CampoMemoria("FK_CLIENTE", ftInteger)},
                   {{{"PK", "100"}, {"FK_CLIENTE", "2"}}}};
    ProvedorGravador provedor;
    QWidget janela;
    TCvDbLookupComboBox* combo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* depois = nullptr;

    void Monta(bool ligado = true) {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbLookupComboBox(&janela);
        combo->setObjectName(QStringLiteral("DbLCCliente"));
        nome = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(nome);
        l->addWidget(depois);
        combo->SetProvider(&provedor);
        combo->SetSQL(kSql);
        combo->ListNomeTabelas = QStringLiteral("C");
        combo->SetKeyField(QStringLiteral("PK"));
        combo->SetKeyFieldDisplay(QStringLiteral("CODIGO"));
        combo->KeyFieldAssociado = QStringLiteral("NOME");
        combo->ListField = QStringLiteral("C.CODIGO;C.NOME");
        combo->ListFieldDisplay = QStringLiteral("Código;Nome");
        combo->ListFieldLength = QStringLiteral("60;200");
        combo->SetEditAssociado(nome);
        d.ds.Edit();
        if (ligado) {
            combo->SetDataSource(&d.fonte);
            combo->SetDataField(QStringLiteral("FK_CLIENTE"));
        }
        MostraJanela(janela);
    }

    void Digita(const QString& texto) {
        combo->SetFocus();
        combo->Edit()->selectAll();
        QTest::keyClick(combo->Edit(), Qt::Key_Delete);
        QTest::keyClicks(combo->Edit(), texto);
    }

    QString Fk() { return d.ds.FieldByName(u"FK_CLIENTE")->AsString(); }
};

TEST_F(LookupTest, ChaveGravadaMostraORegistro) {
    Monta();
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    // a stored key drops the protected block: the record shows even when inactive
    EXPECT_EQ(provedor.Pedidos[0].sql,
              QStringLiteral(
                  "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where  :PK_Lookup = C.PK Order By C.NOME"));
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{QStringLiteral("PK_Lookup=2")});
    EXPECT_EQ(combo->Text(), QStringLiteral("12"));
    EXPECT_EQ(nome->text(), QStringLiteral("Beta Serviços"));
}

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
        combo->Edit()->setText(QString::fromUtf8(c.digitado));
        const QString clausula = combo->MontaClausula(c.modo);
        EXPECT_EQ(combo->MontaSql(clausula), QString::fromUtf8(c.sql)) << c.modo;
    }
    // what reaches the provider for a typed code
    provedor.Pedidos.clear();
    Digita(QStringLiteral("10"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(provedor.Pedidos[0].sql, QString::fromUtf8(casos[0].sql));
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{QStringLiteral("AK_Lookup=10")});
}

TEST_F(LookupTest, ParametrosDoFormulario) {
    Monta(false);
    combo->SetSQL(QStringLiteral("Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.FK_EMPRESAS = "
                                 ":FK_EMPRESAS and ClausulaLookup"));
    ASSERT_EQ(combo->Params().Count(), 1);
    combo->OnBeforeAtivaSelect = [this](QObject*) {
        combo->Params().ParamByName(u"FK_EMPRESAS").SetAsInteger(5);
    };
    provedor.Pedidos.clear();
    Digita(QStringLiteral("12"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_GE(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(
        provedor.Pedidos[0].sql,
        QStringLiteral("Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.FK_EMPRESAS = :FK_EMPRESAS and "
                       "(cast(C.CODIGO as VarChar(1000)) = :AK_Lookup)"));
    EXPECT_EQ(provedor.Pedidos[0].params,
              (QStringList{QStringLiteral("FK_EMPRESAS=5"), QStringLiteral("AK_Lookup=12")}));
}

TEST_F(LookupTest, ClausulaComCamposDeAcesso) {
    Monta();
    combo->ListFieldAcesso = QStringLiteral("C.CPF;C.PK;");
    combo->Edit()->setText(QStringLiteral("123"));
    EXPECT_EQ(combo->MontaClausula(5),
              QStringLiteral("((C.CODIGO = :AK_Lookup) or (cast(C.CPF as VarChar(1000)) = :AK_Lookup) or "
                             "(C.PK = :AK_Lookup))"));
    combo->Edit()->setText(QStringLiteral("x"));
    EXPECT_EQ(combo->MontaClausula(5),
              QStringLiteral("((0 = 1) or (cast(C.CPF as VarChar(1000)) = :AK_Lookup))"));
}

TEST_F(LookupTest, CodigoExistenteGravaAChave) {
    Monta();
    Digita(QStringLiteral("7"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());
    EXPECT_EQ(Fk(), QStringLiteral("3"));
    EXPECT_EQ(nome->text(), QStringLiteral("D'Ávila Ltda"));
    EXPECT_EQ(combo->Text(), QStringLiteral("7"));
}

TEST_F(LookupTest, CodigoInexistenteERecusado) {
    Monta();
    MensagensCapturadas msgs;
    Digita(QStringLiteral("99"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Valor inválido para o campo."));
    EXPECT_EQ(msgs.Tipos[0], 1);
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_EQ(combo->Edit()->selectedText(), QStringLiteral("99"));
    EXPECT_EQ(Fk(), QStringLiteral("2"));
}

TEST_F(LookupTest, NomeComApostrofoEEncontrado) {
    Monta();
    MensagensCapturadas msgs;
    combo->SetKeyFieldDisplay(QStringLiteral("NOME"));
    combo->KeyFieldAssociado = QStringLiteral("CODIGO");
    provedor.Pedidos.clear();
    Digita(QStringLiteral("D'"));
    combo->Edit()->setText(QStringLiteral("D'Ávila Ltda"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(msgs.Textos.isEmpty());
    ASSERT_GE(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(provedor.Pedidos[0].sql,
              QStringLiteral(
                  "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and (cast(C.NOME as "
                  "VarChar(1000)) = :AK_Lookup) Order By C.NOME"));
    // the value goes as typed: the bound parameter needs no doubled apostrophes
    EXPECT_EQ(provedor.Pedidos[0].params, QStringList{QStringLiteral("AK_Lookup=D'Ávila Ltda")});
    EXPECT_EQ(Fk(), QStringLiteral("3"));
    EXPECT_EQ(nome->text(), QStringLiteral("7"));
}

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
    combo->AtribuiChave(0);
    EXPECT_TRUE(provedor.Pedidos.empty());
    EXPECT_TRUE(combo->DataSetLookup()->IsEmpty());
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_TRUE(d.ds.FieldByName(u"FK_CLIENTE")->IsNull());
    combo->AtribuiChave(4);
    ASSERT_EQ(provedor.Pedidos.size(), 1u);
    EXPECT_EQ(combo->Text(), QStringLiteral("30"));
    EXPECT_EQ(Fk(), QStringLiteral("4"));
}

TEST_F(LookupTest, ValorNaoCadastradoPerguntaQuandoNaoObrigatorio) {
    Monta(false);
    combo->RelacionamentoObrigatorio = false;
    int respostas = 0;
    const TMostraMensagem anterior =
        DefineMostraMensagem([&](const QString& t, int tipo, uint8_t) -> uint16_t {
            EXPECT_EQ(t, QStringLiteral("Valor não cadastrado, aceita valor digitado ?"));
            EXPECT_EQ(tipo, 3);
            ++respostas;
            return 7; // Não
        });
    Digita(QStringLiteral("55"));
    depois->setFocus();
    DefineMostraMensagem(anterior);
    EXPECT_EQ(respostas, 1);
    EXPECT_TRUE(combo->Edit()->hasFocus());
}

TEST_F(LookupTest, BlocoProtegidoSemFim) {
    Monta(false);
    combo->SetSQL(QStringLiteral("Select C.PK From CLIENTES C Where <<C.ATIVO = 'S' and ClausulaLookup"));
    try {
        combo->AtribuiChave(1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Fim de bloco protegido não localizado. Componente:DbLCCliente"));
    }
}

TEST_F(LookupTest, ListaComPesquisaIncremental) {
    Monta();
    combo->DropDown();
    ASSERT_TRUE(combo->Popup());
    ASSERT_TRUE(combo->Popup()->isVisible());
    EXPECT_EQ(
        provedor.Pedidos.back().sql,
        QStringLiteral(
            "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and  1 = 1  Order By C.NOME"));
    TCvDbGrid* grade = combo->Grade();
    EXPECT_EQ(grade->SortColumn(), 1); // the description column orders the list
    TClientDataSet* ds = combo->DataSetLookup();
    struct Passo {
        Qt::Key tecla;
        const char* pesquisa;
        const char* nome;
    };
    const Passo passos[] = {
        {Qt::Key_B, "b", "Beta Serviços"},
        {Qt::Key_R, "br", "Bravo S.A."},
        {Qt::Key_X, "br", "Bravo S.A."}, // nothing starts with "brx": the x is dropped
        {Qt::Key_Backspace, "b", "Beta Serviços"},
    };
    for (const Passo& p : passos) {
        QTest::keyClick(grade, p.tecla);
        EXPECT_EQ(combo->TextoPesquisa(), QString::fromLatin1(p.pesquisa));
        EXPECT_EQ(ds->FieldByName(u"NOME")->AsString(), QString::fromUtf8(p.nome));
    }
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_FALSE(combo->Popup()->isVisible());
    EXPECT_EQ(Fk(), QStringLiteral("2"));
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(combo->Popup()->isVisible());
    QTest::keyClick(grade, Qt::Key_A);
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(Fk(), QStringLiteral("1"));
    EXPECT_EQ(combo->Text(), QStringLiteral("10"));
    EXPECT_EQ(nome->text(), QStringLiteral("Alfa Comércio"));
}

TEST_F(LookupTest, FiltroDaListaComMinimo) {
    Monta();
    combo->SetMinimoParaSelect(3);
    MensagensCapturadas msgs;
    provedor.Pedidos.clear();
    combo->DropDown();
    ASSERT_TRUE(combo->EditFiltro());
    EXPECT_TRUE(combo->DataSetLookup()->IsEmpty()); // the list opens empty
    combo->EditFiltro()->setText(QStringLiteral("o'"));
    combo->AplicaFiltro();
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0],
              QStringLiteral("Deve ser informado no mínimo 3 caracteres para que a Lista possa ser exibida"));
    combo->EditFiltro()->setText(QStringLiteral("d'á"));
    combo->AplicaFiltro();
    EXPECT_EQ(provedor.Pedidos.back().sql,
              QStringLiteral(
                  "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and Upper(C.NOME) like "
                  "'%D''Á%' Order By C.NOME"));
    EXPECT_EQ(combo->DataSetLookup()->RecordCount(), 1);
    combo->EditFiltro()->setText(QStringLiteral("zzz"));
    combo->AplicaFiltro();
    EXPECT_EQ(msgs.Textos.last(), QStringLiteral("Nenhuma ocorrência encontrada."));
    combo->FechaLista(false);
}

TEST_F(LookupTest, MinimoLidoDaTabelaLookups) {
    Monta(false);
    combo->TabelaMinimoSelect = QStringLiteral("Clientes'");
    provedor.Pedidos.clear();
    combo->DropDown();
    ASSERT_GE(provedor.Pedidos.size(), 2u);
    EXPECT_EQ(provedor.Pedidos[0].sql,
              QStringLiteral("Select MinimoSelect From Lookups Where Upper(NomeCadastro) = 'CLIENTES'''"));
    EXPECT_EQ(combo->MinimoParaSelect(), 3);
    // with a minimum the list opens empty
    EXPECT_EQ(provedor.Pedidos[1].sql.toStdString(),
              "Select C.PK, C.CODIGO, C.NOME From CLIENTES C Where C.ATIVO = 'S' and 1 <> 1 Order By C.NOME");
    ASSERT_TRUE(combo->EditFiltro());
    combo->FechaLista(false);
}

TEST_F(LookupTest, BotaoAdicionalAtribuiAChaveDevolvida) {
    Monta();
    combo->OnClickBtnAdicional = [](QObject*, int& pk) { pk = 1; };
    QTest::keyClick(combo->Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Fk(), QStringLiteral("1"));
    EXPECT_EQ(nome->text(), QStringLiteral("Alfa Comércio"));
    EXPECT_EQ(combo->TextoAjuda(),
              QStringLiteral("Ctrl-Seta para Baixo: Pesquisa Rápida  -  Ctrl-Enter: Cadastro"));
    combo->SetBotaoAdicional(false);
    EXPECT_EQ(combo->TextoAjuda(), QStringLiteral("Ctrl-Seta para Baixo: Pesquisa Rápida"));
}

TEST_F(LookupTest, SomenteLeituraIgnoraAtalhos) {
    Monta();
    int cliques = 0;
    combo->OnClickBtnAdicional = [&](QObject*, int&) { ++cliques; };
    combo->SetReadOnly(true);
    combo->SetFocus();
    QTest::keyClick(combo->Edit(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(cliques, 0);
    EXPECT_TRUE(!combo->Popup() || !combo->Popup()->isVisible());
}

} // namespace

namespace {

class LookupExplicitoTest : public TesteComJanela {
protected:
    QApplication* app = GaranteAplicacao();
    DadosMemoria d{{CampoMemoria("PK", ftInteger), CampoMemoria("FK_BANCO", ftInteger)},
                   {{{"PK", "1"}, {"FK_BANCO", "20"}}}};
    DadosMemoria bancos{{CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftString, 3),
                         CampoMemoria("NOME", ftString, 30)},
                        {{{"PK", "10"}, {"CODIGO", "001"}, {"NOME", "Brasil"}},
                         {{"PK", "20"}, {"CODIGO", "237"}, {"NOME", "Bradesco"}},
                         {{"PK", "30"}, {"CODIGO", "104"}, {"NOME", "Caixa"}}}};
    QWidget janela;
    TCvDbLookupComboBox* combo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* depois = nullptr;

    void Monta() {
        auto* l = new QVBoxLayout(&janela);
        combo = new TCvDbLookupComboBox(&janela);
        nome = new QLineEdit(&janela);
        depois = new QLineEdit(&janela);
        l->addWidget(combo);
        l->addWidget(nome);
        l->addWidget(depois);
        combo->SetKeyField(QStringLiteral("PK"));
        combo->SetKeyFieldDisplay(QStringLiteral("CODIGO"));
        combo->KeyFieldAssociado = QStringLiteral("NOME");
        combo->ListField = QStringLiteral("CODIGO;NOME");
        combo->ListFieldLength = QStringLiteral("40;150");
        combo->SetEditAssociado(nome);
        d.ds.Edit();
        combo->SetDataSource(&d.fonte);
        combo->SetDataField(QStringLiteral("FK_BANCO"));
        combo->SetCDSExplicito(&bancos.ds);
        MostraJanela(janela);
    }
};

TEST_F(LookupExplicitoTest, MostraEValidaPeloConjuntoCarregado) {
    Monta();
    EXPECT_EQ(combo->Text(), QStringLiteral("237"));
    EXPECT_EQ(nome->text(), QStringLiteral("Bradesco"));
    combo->SetFocus();
    combo->Edit()->setText(QStringLiteral("104"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    EXPECT_EQ(d.ds.FieldByName(u"FK_BANCO")->AsString(), QStringLiteral("30"));
    EXPECT_EQ(nome->text(), QStringLiteral("Caixa"));
    MensagensCapturadas msgs;
    combo->SetFocus();
    combo->Edit()->setText(QStringLiteral("999"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_EQ(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Valor inválido para o campo."));
    // the loaded dataset keeps its own position
    EXPECT_EQ(bancos.ds.RecNo(), 1);
}

TEST_F(LookupExplicitoTest, ListaDoConjuntoComFiltroDoFormulario) {
    Monta();
    combo->Filtro = QStringLiteral("PK > 10");
    combo->DropDown();
    ASSERT_TRUE(combo->Popup());
    EXPECT_EQ(combo->DataSetLookup()->RecordCount(), 2);
    QTest::keyClick(combo->Grade(), Qt::Key_1);
    EXPECT_EQ(combo->DataSetLookup()->FieldByName(u"NOME")->AsString(), QStringLiteral("Caixa"));
    QTest::keyClick(combo->Grade(), Qt::Key_Return);
    EXPECT_EQ(d.ds.FieldByName(u"FK_BANCO")->AsString(), QStringLiteral("30"));
    EXPECT_EQ(bancos.ds.Filtered(), false);
}

TEST_F(LookupExplicitoTest, AbreNoMenorCodigo) {
    auto* l = new QVBoxLayout(&janela);
    combo = new TCvDbLookupComboBox(&janela);
    l->addWidget(combo);
    combo->SetKeyField(QStringLiteral("PK"));
    combo->SetKeyFieldDisplay(QStringLiteral("CODIGO"));
    combo->AbreTabelaEofBof = atBof;
    combo->SetCDSExplicito(&bancos.ds);
    EXPECT_EQ(combo->Text(), QStringLiteral("001"));
    combo->AbreTabelaEofBof = atEof;
    combo->SetText(QString());
    combo->ReabreTabelaEofBof();
    EXPECT_EQ(combo->Text(), QStringLiteral("237"));
}

} // namespace

#include "platform/remote/RemoteDataProvider.h"

namespace {

class LookupConexaoTest : public TesteComJanela {};

TEST_F(LookupConexaoTest, ConjuntoProprioNoProvedorGenericoDaConexao) {
    TCvSocketConnection conexao;
    TCvDbLookupComboBox combo;
    combo.SetRemoteServer(&conexao);
    auto* remoto = dynamic_cast<TRemoteDataProvider*>(combo.Provider());
    ASSERT_NE(remoto, nullptr);
    EXPECT_EQ(remoto->Server(), &conexao);
    EXPECT_EQ(remoto->ProviderName(), QStringLiteral("DSPGenericoCorvane"));
    combo.SetProviderName(QStringLiteral("DSPOutro"));
    remoto = dynamic_cast<TRemoteDataProvider*>(combo.Provider());
    ASSERT_NE(remoto, nullptr);
    EXPECT_EQ(remoto->ProviderName(), QStringLiteral("DSPOutro"));
    combo.SetRemoteServer(nullptr);
    EXPECT_EQ(combo.Provider(), nullptr);
}

TEST_F(LookupConexaoTest, FonteExplicitaExcluiAConexao) {
    TCvSocketConnection conexao;
    DadosMemoria bancos{{CampoMemoria("PK", ftInteger)}, {{{"PK", "1"}}}};
    TCvDbLookupComboBox combo;
    combo.SetRemoteServer(&conexao);
    combo.SetSQL(QStringLiteral("Select B.PK From BANCOS B Where ClausulaLookup"));
    combo.SetKeyField(QStringLiteral("PK"));
    QStringList perguntas;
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
    DefineMostraMensagem(anterior);
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[0],
              QStringLiteral("Atribuindo-se o CDSExplicito as informações usadas para acesso ao banco de "
                             "forma implicita seram removidas. Confirma ?"));
    EXPECT_EQ(combo.CDSExplicito(), &bancos.ds);
    EXPECT_EQ(combo.RemoteServer(), nullptr);
    EXPECT_EQ(combo.GetSQL(), QString());
    EXPECT_EQ(combo.KeyField(), QString());
}

} // namespace

namespace {

// A provider whose server refuses every SELECT.
class ProvedorComErro : public TDataProvider {
public:
    int Chamadas = 0;
    QByteArray GetRecords(const TParams&, const QString&, bool) override {
        ++Chamadas;
        throw Exception(QStringLiteral("Tabela CLIENTES desconhecida"));
    }
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }
};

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
    combo->ListNomeTabelas = QStringLiteral("C");
    combo->SetKeyField(QStringLiteral("PK"));
    combo->SetKeyFieldDisplay(QStringLiteral("CODIGO"));
    MostraJanela(janela);
    MensagensCapturadas msgs;
    combo->SetFocus();
    QTest::keyClicks(combo->Edit(), QStringLiteral("10"));
    QTest::keyClick(combo->Edit(), Qt::Key_Return);
    ASSERT_GE(msgs.Textos.size(), 1);
    EXPECT_EQ(msgs.Textos[0], QStringLiteral("Tabela CLIENTES desconhecida"));
    EXPECT_TRUE(combo->Edit()->hasFocus());
    EXPECT_GE(provedor.Chamadas, 1);
}

} // namespace

namespace {

// Counts the end-of-transaction requests that reach the provider.
class ProvedorComFim : public ProvedorGravador {
public:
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
    combo.ListNomeTabelas = QStringLiteral("C");
    combo.SetKeyField(QStringLiteral("PK"));
    combo.SetKeyFieldDisplay(QStringLiteral("CODIGO"));
    combo.AtribuiChave(2);
    combo.AtribuiChave(3);
    EXPECT_EQ(provedor.Pedidos, (QList<int>{4, 4}));
    EXPECT_EQ(combo.Text(), QStringLiteral("7"));
}

} // namespace
