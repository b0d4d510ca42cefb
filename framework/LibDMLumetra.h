#pragma once
// The client's application data module: the static code lists that lookup combos show, the
// financial configuration row of the selected company and the postal-code (CEP) lookup. One
// instance, the global DMLumetra, lives while the program runs; nothing opens at creation, each
// dataset opens on first use.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCvClientDataSet;
class TCvSharedConnection;
class TField;

class TDMLumetra : public QObject {
    // no signals: a plain owner of the connections and datasets
public:
    explicit TDMLumetra(QObject* owner = nullptr);
    ~TDMLumetra() override;

    // Children "TabelasEstaticasDm" and "DmConfiguracaoFinanceiro" of DMClient->SCGeralFinan (bound
    // again before each opening, so that a new connection module is followed).
    TCvSharedConnection* SHCTabelasEstaticas;
    TCvSharedConnection* SHCConfigFinan;

    // The static lists, read only, each the whole table.
    TCvClientDataSet* cdsTipoEstabelecimento;
    TCvClientDataSet* cdsEstadoCivil;
    TCvClientDataSet* cdsEstados;
    TCvClientDataSet* cdsStatusCheque;
    TCvClientDataSet* cdsTipoConceitoEntidade;
    TCvClientDataSet* cdsTipoContaBancaria;
    TCvClientDataSet* cdsTipoEndereco;
    TCvClientDataSet* cdsSituacaoEntidade;
    TCvClientDataSet* cdsTipoEnderecoInternet;
    TCvClientDataSet* cdsTipoTelefone;
    TCvClientDataSet* cdsTipoPagamentoRecebimento;
    TCvClientDataSet* cdsTipoBloqueioEntidades;
    TCvClientDataSet* cdsStatusParcPagarReceber;

    // The selected company's financial configuration (parameter FK_Empresas, set before opening).
    TCvClientDataSet* cdsConfigFinan;
    // The postal-code lookup on the framework connection (DMClient->ShCLib), parameter sCep.
    TCvClientDataSet* cdsCorreio;
    // Set when the postal-code base is missing or did not answer at the last try: the user was
    // told once, and the CEP lookups are skipped (the address is typed) until
    // EsperaNovaTentativaCorreioMs have passed; then the base is tried again (it may be back),
    // without a second message when it still fails.
    bool CorreioIndisponivel = false;
    int EsperaNovaTentativaCorreioMs = 5 * 60 * 1000;
    bool CorreioIndisponivelAvisado = false;
    QElapsedTimer CorreioFalhou;

    // The municipality code of a CEP: "-,./()" removed; blank gives 0 without a query; an unknown
    // CEP gives 0.
    static int CodigoIbgePorCep(const QString& Cep);

    // Binds the connections to the current DMClient (done before every opening).
    void LigaConexoes();

private:
    void cdsConfigFinanBeforeOpen();
    TCvClientDataSet* Novo(const QString& Nome);
    std::unique_ptr<TCvSharedConnection> tabelas_, config_;
    // destroyed before the connections they name
    std::vector<std::unique_ptr<TCvClientDataSet>> datasets_;
};

extern TDMLumetra* DMLumetra;

// The field of that name of DMLumetra->cdsConfigFinan (opened on first use); an unknown name raises
// the dataset's field-not-found error.
TField* CampoConfigFinan(const QString& Nome);
// Reads the configuration of the company selected now (closes and reopens cdsConfigFinan).
void AtualizaConfigFinan();

// The state combo as the address fill sees it: its text, read and written (writing looks the
// state up by its abbreviation).
struct TTextoUF {
    std::function<QString()> Le;
    std::function<void(const QString&)> Escreve;
};

// Fills the address fields of a record being inserted or edited from the CEP (only "-" is
// removed). A record that already has an address asks "Endereço já informado. Refaz Pesquisa ?"
// first. An empty CampoCodigoMunicipio leaves the municipality code out. An unknown CEP changes
// nothing.
void PreencheEnderecoPorCep(const QString& Cep, TCvClientDataSet* DataSet, const QString& CampoEndereco,
                            const QString& CampoBairro, const QString& CampoCidade,
                            const QString& CampoCodigoMunicipio, const TTextoUF& LcbUF);
