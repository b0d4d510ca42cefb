/*
 * Checks the lookups of the application data module: the address and municipality code found from
 * a postal code, the financial configuration of the current company, and the static lists. The
 * postal tests replace the server behind cdsCorreio with an in-memory provider that keeps each
 * request, so both the result and the exact parameter sent can be compared. Preenche hands an
 * edited dataset and access to a state text to PreencheEnderecoPorCep, and the questions raised
 * are answered by the fixture's script. The last tests take the provider away, and one puts it
 * back, to play a postal base that is down and returns.
 */
#include "FixtureEmpresas.h"
#include "framework/CLibClientDataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

using namespace Qt::StringLiterals;

namespace {

// The postal database's answer for one CEP, every request kept.
class CorreioFalso : public TDataProvider {
public:
    // Holds the codes exactly as they arrive, after the caller's own stripping. Requests for
    // metadata only are not kept, so the list counts real queries.
    QStringList Pedidos;
    // Answers with the columns alone when only metadata is wanted or the code is unknown, and with
    // one row otherwise. The Write calls must follow the order of the Campo list, text first and
    // the integer iCodigoIbge last.
    QByteArray GetRecords(const TParams& params, const QString&, bool metadataOnly) override {
        const QString cep = params.FindParam(u"sCep") ? params.FindParam(u"sCep")->Value().toString() : QString();
        if (!metadataOnly) Pedidos << cep;
        TPacketWriter w({Campo("sTipo"), Campo("sLogradouro"), Campo("sBairro"), Campo("sCidade"), Campo("sUF"),
                         Campo("iCodigoIbge", ftInteger)},
                        metadataOnly);
        // Two spellings are known because the callers strip differently: for "01.310-100",
        // CodigoIbgePorCep sends 01310100 while the address fill removes only the hyphen and sends
        // 01.310100.
        if (!metadataOnly && (cep == u"01310100"_s || cep == u"01.310100"_s)) {
            w.BeginRow();
            w.WriteString(u"AVENIDA");
            w.WriteString(u"PAULISTA");
            w.WriteString(u"BELA VISTA");
            w.WriteString(u"SAO PAULO");
            w.WriteString(u"SP");
            w.WriteInteger(3550308);
            w.EndRow();
        }
        return w.Finish();
    }
    // The postal data is only read, so an update changes nothing and returns a default result.
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }

private:
    static TFieldDef Campo(const char* nome, TFieldType tipo = ftString) {
        TFieldDef d;
        d.Name = QString::fromLatin1(nome);
        d.DataType = tipo;
        // Only text columns need a length; the integer column gets 0.
        d.Size = tipo == ftString ? 60 : 0;
        return d;
    }
};

// Adds to the company scenario the fake postal base and an address record open for input, with the
// state kept apart in uf_.
class DMLumetraTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        // Must run first: it logs in and creates DMLumetra, which the next lines change.
        EmpresasTeste::SetUp();
        // The remote server is detached before the local provider is set, so the lookup reads from
        // correio_ and not from the scenario's server.
        DMLumetra->cdsCorreio->SetRemoteServer(nullptr);
        DMLumetra->cdsCorreio->SetProvider(&correio_);
        // an address record being edited: the entity's own fields
        TClientDataSet& e = endereco_;
        for (const char* nome : {"ENDERECO", "BAIRRO", "CIDADE"}) {
            TFieldDef d;
            d.Name = QString::fromLatin1(nome);
            d.DataType = ftString;
            d.Size = 60;
            e.FieldDefs().push_back(d);
        }
        TFieldDef m;
        m.Name = u"CODIGOMUNICIPIO"_s;
        m.DataType = ftInteger;
        e.FieldDefs().push_back(m);
        e.CreateDataSet();
        // Leaves the dataset in insert state, because the fill does nothing on a record that is
        // only being browsed.
        e.Append();
    }
    // The provider is detached while DMLumetra still exists, since the base TearDown deletes the
    // module.
    void TearDown() override {
        DMLumetra->cdsCorreio->Close();
        DMLumetra->cdsCorreio->SetProvider(nullptr);
        EmpresasTeste::TearDown();
    }
    // The state is passed as a getter and a setter over uf_, not as a field name. The fill can
    // therefore see whether a state is already there, which raises the question, as well as write
    // one.
    void Preenche(const QString& cep) {
        PreencheEnderecoPorCep(cep, &endereco_, u"ENDERECO"_s, u"BAIRRO"_s, u"CIDADE"_s, u"CODIGOMUNICIPIO"_s,
                               TTextoUF{[this] { return uf_; }, [this](const QString& v) { uf_ = v; }});
    }
    QString Campo(const char* nome) { return endereco_.FieldByName(QString::fromLatin1(nome))->AsString(); }

    CorreioFalso correio_;
    TCvClientDataSet endereco_{u"cdsEndereco"_s};
    QString uf_;
};

// Punctuation is removed before the query: "(01310)/100," is sent as 01310100 and gives 3550308.
// An unknown code is still queried and gives 0, while a text with no digits gives 0 without asking
// the provider.
TEST_F(DMLumetraTeste, CodigoIbgePorCep) {
    struct Caso {
        const char* cep;
        int codigo;
        const char* pedido; // nullptr: no query
    };
    const Caso casos[] = {
        {"01310-100", 3550308, "01310100"},
        {"01.310-100", 3550308, "01310100"}, // the dot goes too
        {"(01310)/100,", 3550308, "01310100"},
        {"99999-999", 0, "99999999"}, // unknown
        {"", 0, nullptr},
        {"   ", 0, nullptr},
        {"-.-", 0, nullptr},
    };
    for (const Caso& c : casos) {
        // Emptied for each case, so the list compared below holds this case's request alone.
        correio_.Pedidos.clear();
        EXPECT_EQ(TDMLumetra::CodigoIbgePorCep(QString::fromLatin1(c.cep)), c.codigo) << c.cep;
        if (c.pedido)
            EXPECT_EQ(correio_.Pedidos, QStringList{QString::fromLatin1(c.pedido)}) << c.cep;
        else
            EXPECT_TRUE(correio_.Pedidos.isEmpty()) << c.cep;
    }
}

TEST_F(DMLumetraTeste, PreencheEnderecoDeUmCepConhecido) {
    Preenche(u"01310-100"_s);
    EXPECT_EQ(correio_.Pedidos, QStringList{u"01310100"_s});
    // The street type and the street name come in separate columns and are joined with a space.
    EXPECT_EQ(Campo("ENDERECO"), u"AVENIDA PAULISTA"_s);
    EXPECT_EQ(Campo("BAIRRO"), u"BELA VISTA"_s);
    EXPECT_EQ(Campo("CIDADE"), u"SAO PAULO"_s);
    EXPECT_EQ(endereco_.FieldByName(u"CODIGOMUNICIPIO")->AsInteger(), 3550308);
    EXPECT_EQ(uf_, u"SP"_s);
    EXPECT_TRUE(Textos.isEmpty());
}

TEST_F(DMLumetraTeste, PreencheSoTiraOHifen) {
    // the dot stays in the parameter: this postal base still knows the CEP typed so
    Preenche(u"01.310-100"_s);
    EXPECT_EQ(correio_.Pedidos, QStringList{u"01.310100"_s});
    EXPECT_EQ(Campo("BAIRRO"), u"BELA VISTA"_s);
}

TEST_F(DMLumetraTeste, PreencheNadaFazSemCepForaDeEdicaoOuComCepDesconhecido) {
    // Nothing but blanks is left once the hyphen is gone, so no query is made.
    Preenche(u" - "_s);
    EXPECT_TRUE(correio_.Pedidos.isEmpty());
    // This code is queried but brings no row, so the address fields and the state stay empty.
    Preenche(u"99999-999"_s);
    EXPECT_EQ(Campo("ENDERECO"), QString());
    EXPECT_EQ(uf_, QString());
    // browse mode: nothing even for a known CEP
    endereco_.Post();
    // The request for 99999999 is still in the list and would hide whether the next call asks
    // anything.
    correio_.Pedidos.clear();
    Preenche(u"01310-100"_s);
    EXPECT_TRUE(correio_.Pedidos.isEmpty());
    EXPECT_EQ(Campo("ENDERECO"), QString());
    EXPECT_TRUE(Textos.isEmpty());
}

// One filled part, whichever of the four it is, is enough to raise the question. Answer 6 is Sim
// and fills the address again; 7 leaves it as it was.
TEST_F(DMLumetraTeste, EnderecoJaInformadoPergunta) {
    struct Caso {
        const char* campo; // the filled part; "UF" the state combo
        int resposta;
        bool refaz;
    };
    const Caso casos[] = {{"ENDERECO", 6, true}, {"BAIRRO", 7, false}, {"CIDADE", 6, true}, {"UF", 7, false},
                          {"UF", 6, true}};
    for (const Caso& c : casos) {
        // Cancel drops the previous case's record and Append opens an empty one, so only the part
        // named by the case is filled. The state lives outside the dataset and is cleared on its
        // own.
        endereco_.Cancel();
        endereco_.Append();
        uf_.clear();
        if (QLatin1String(c.campo) == QLatin1String("UF"))
            uf_ = u"RJ"_s;
        else
            endereco_.FieldByName(QString::fromLatin1(c.campo))->SetAsString(u"X"_s);
        Textos.clear();
        Respostas = {c.resposta};
        Preenche(u"01310100"_s);
        EXPECT_EQ(Textos, QStringList{u"Endereço já informado. Refaz Pesquisa ?"_s}) << c.campo;
        // BAIRRO shows whether the fill ran. In the case that starts with "X" there and answers 7,
        // it stays "X", so the comparison is false, as refaz expects.
        EXPECT_EQ(Campo("BAIRRO") == u"BELA VISTA"_s, c.refaz) << c.campo;
    }
}

// CampoConfigFinan reads the row loaded by the last AtualizaConfigFinan. Changing
// Ambiente->PkEmpresa does not reload it, so the caller must do so after switching company.
TEST_F(EmpresasTeste, CampoConfigFinanDepoisDeTrocarDeEmpresa) {
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, UTILIZACLASSFINANCEIRA, MASCARACLASSFINANCEIRA)"
            " values (1, 1, 'S', '99.99.999')"_s);
    // The mask is left null here, so reading it for the second company must give an empty text and
    // not the 99.99.999 of the first.
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, UTILIZACLASSFINANCEIRA) values (2, 2, 'N')"_s);
    AtualizaConfigFinan();
    EXPECT_EQ(CampoConfigFinan(u"UtilizaClassFinanceira"_s)->AsString(), u"S"_s);
    EXPECT_EQ(CampoConfigFinan(u"MascaraClassFinanceira"_s)->AsString(), u"99.99.999"_s);
    Ambiente->PkEmpresa = cenario::kFilial;
    // the old company's row until the configuration is read again
    EXPECT_EQ(CampoConfigFinan(u"UtilizaClassFinanceira"_s)->AsString(), u"S"_s);
    AtualizaConfigFinan();
    EXPECT_EQ(CampoConfigFinan(u"UtilizaClassFinanceira"_s)->AsString(), u"N"_s);
    EXPECT_EQ(CampoConfigFinan(u"MascaraClassFinanceira"_s)->AsString(), QString());
    // the store's flags come with the row
    EXPECT_NE(DMLumetra->cdsConfigFinan->FindField(u"USADADOSPESSOAFISICA"), nullptr);
    // A field name that does not exist throws, whereas a known field with no row behind it reads
    // as empty text, as the end of this test shows.
    EXPECT_THROW(CampoConfigFinan(u"NaoExiste"_s), Exception);
    // a company without a row: every flag reads empty
    Executa(u"delete from CONFIGURACAOFINANCEIRO where PK = 2"_s);
    AtualizaConfigFinan();
    EXPECT_TRUE(DMLumetra->cdsConfigFinan->IsEmpty());
    EXPECT_EQ(CampoConfigFinan(u"UtilizaClassFinanceira"_s)->AsString(), QString());
}

// SetUp creates a new DMLumetra for each test, so the lists must all start closed and open only
// when Abre is called.
TEST_F(EmpresasTeste, ListasEstaticasAbremNoPrimeiroUso) {
    TCvClientDataSet* listas[] = {
        DMLumetra->cdsTipoEstabelecimento,   DMLumetra->cdsEstadoCivil,          DMLumetra->cdsEstados,
        DMLumetra->cdsStatusCheque,          DMLumetra->cdsTipoConceitoEntidade, DMLumetra->cdsTipoContaBancaria,
        DMLumetra->cdsTipoEndereco,          DMLumetra->cdsSituacaoEntidade,     DMLumetra->cdsTipoEnderecoInternet,
        DMLumetra->cdsTipoTelefone,          DMLumetra->cdsTipoPagamentoRecebimento,
        DMLumetra->cdsTipoBloqueioEntidades, DMLumetra->cdsStatusParcPagarReceber,
    };
    for (TCvClientDataSet* cds : listas) {
        EXPECT_FALSE(cds->Active()) << cds->Name().toStdString();
        EXPECT_NO_THROW(cds->Abre()) << cds->Name().toStdString();
        EXPECT_TRUE(cds->Active()) << cds->Name().toStdString();
    }
    // Being open is not enough: the list of states must also bring its rows.
    ASSERT_TRUE(DMLumetra->cdsEstados->Locate(u"SIGLAESTADOS"_s, u"SP"_s));
    EXPECT_NE(DMLumetra->cdsTipoPagamentoRecebimento->FindField(u"USANOCONTASPAGAR"), nullptr);
}

} // namespace

namespace {

// A server whose postal-code base is not set up (no Correio section): the first CEP typed says so
// once, in Portuguese, and the address is left to be typed; later CEPs ask nothing of the server.
TEST_F(DMLumetraTeste, SemBaseDeCepAvisaUmaVezEmPortugues) {
    // SetUp already detached the remote server, so without the provider the lookup has no source
    // left, which plays the server with no postal base.
    DMLumetra->cdsCorreio->Close();
    DMLumetra->cdsCorreio->SetProvider(nullptr);
    Preenche(u"01310-100"_s);
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos[0].startsWith(u"A base de CEPs não está disponível"_s)) << Textos[0].toStdString();
    EXPECT_FALSE(Textos[0].contains(u"Database"_s, Qt::CaseInsensitive));
    EXPECT_EQ(Campo("ENDERECO"), QString());
    Preenche(u"20040-020"_s);
    // Both ways in share the unavailable state: after the first warning this call gives 0 quietly,
    // even for a code the fake base knows.
    EXPECT_EQ(TDMLumetra::CodigoIbgePorCep(u"01310100"_s), 0);
    // The address was never filled, so no question about searching again joins the list and the
    // count stays at the single warning.
    EXPECT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
}

// The postal-code base was down at the first CEP and is back later: after the wait the lookup is
// tried again and fills the address, and a base still down says nothing a second time.
TEST_F(DMLumetraTeste, BaseDeCepQueVoltaEConsultadaDeNovo) {
    DMLumetra->cdsCorreio->Close();
    DMLumetra->cdsCorreio->SetProvider(nullptr);
    Preenche(u"01310-100"_s);
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    DMLumetra->cdsCorreio->SetRemoteServer(nullptr);
    DMLumetra->cdsCorreio->SetProvider(&correio_); // the base is back
    Preenche(u"01310-100"_s); // within the wait: not asked
    EXPECT_TRUE(correio_.Pedidos.isEmpty());
    EXPECT_EQ(Campo("ENDERECO"), QString());
    // A zero wait lets the next call try again at once, so the test need not spend the real time.
    DMLumetra->EsperaNovaTentativaCorreioMs = 0; // the wait is over
    Preenche(u"01310-100"_s);
    EXPECT_EQ(correio_.Pedidos, QStringList{u"01310100"_s});
    EXPECT_EQ(Campo("ENDERECO"), u"AVENIDA PAULISTA"_s);
    // A lookup that succeeds clears the unavailable mark, so the failure below has to set it
    // again.
    EXPECT_FALSE(DMLumetra->CorreioIndisponivel);
    // down again: tried, refused, and not said twice
    DMLumetra->cdsCorreio->Close();
    DMLumetra->cdsCorreio->SetProvider(nullptr);
    Preenche(u"20040-020"_s); // (the address filled above: "Refaz Pesquisa ?" answered Sim)
    // Filtered by text because the question about the filled address is in Textos by now as well,
    // so the plain size would not count the warnings.
    EXPECT_EQ(Textos.filter(u"A base de CEPs"_s).size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(DMLumetra->CorreioIndisponivel);
    DMLumetra->EsperaNovaTentativaCorreioMs = 5 * 60 * 1000;
}

} // namespace
