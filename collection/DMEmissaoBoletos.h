#pragma once
// The boleto emission data module without its print run: the stored boletos of a selection read
// from the application server (with the issuing company's data), the beneficiary and each title
// of the composition filled from them, and the layout settings of the graphic print. The
// typeable line of one stored boleto (`LinhaDigitavelBoleto`) is composed here; printing and
// e-mailing build on the same filling.
#include "collection/CvBoleto.h"
#include "collection/CvBoletoFCGrafico.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QObject;
class TCvClientDataSet;
class TCvSharedConnection;

// What the graphic print component is told before a run.
struct TLayoutBoletoImpressao {
    bool PadraoEntrega = false; // the layout with the delivery receipt
    int MargemSuperior = 0, MargemInferior = 0, MargemEsquerda = 0, MargemDireita = 0;
    // Caption overrides; empty keeps the component's own.
    QString TextoEspecie, TextoQuantidade, TextoInstrucoes, TextoDesconto, TextoOutrasDeducoes,
        TextoAutenticacao, FonteLinhaDigitavel;
    int TamanhoFonteLinhaDigitavel = 0;
    bool LinhaDigitavelNegrito = false;
};

// A boleto of a run that cannot be composed (the payer's document, the nosso número, the
// account's data): left out of the run and named in its closing summary.
struct TBoletoRecusado {
    QString Titulo; // TituloBoleto(1)
    QString Motivo; // the composition's message
};

class TDMEmissaoBoletosGrafico {
public:
    // The datasets reach the module "DMEmissaoBoletosGrafico" of the application server.
    explicit TDMEmissaoBoletosGrafico(QObject* Owner = nullptr);
    ~TDMEmissaoBoletosGrafico();
    TDMEmissaoBoletosGrafico(const TDMEmissaoBoletosGrafico&) = delete;
    TDMEmissaoBoletosGrafico& operator=(const TDMEmissaoBoletosGrafico&) = delete;

    TCvBoleto CvBoleto;
    TLayoutBoletoImpressao Layout;
    // The graphic print component of the container (layout, margins and overrides set by
    // PreencheCedente and ConfiguraLayout; the logo of the current row).
    TCvBoletoFCGrafico CvBoletoGrafico;

    // The selected company's data, the boletos of the selection and (nested) the histories of
    // the títulos each boleto covers.
    TCvClientDataSet* cdsDadosEmitente() const { return emitente_.get(); }
    TCvClientDataSet* cdsBoletos() const { return boletos_.get(); }
    TCvClientDataSet* cdsParcBoletos() const { return parcelas_.get(); }
    TCvClientDataSet* cdsEmailsBoleto() const { return emails_.get(); }

    // Zero keys and numbers and empty dates mean "any".
    void AbreBoletos(int Carteira, int Entidade, qint64 NumeroInicial, qint64 NumeroFinal, int GrupoClientes,
                     TDateTime EmissaoInicial, TDateTime EmissaoFinal, TDateTime VencimentoInicial,
                     TDateTime VencimentoFinal);
    // The beneficiary of the run, from the current boleto row and the company.
    void PreencheCedente();
    void ConfiguraLayout();
    // One title from the current boleto row (the list cleared first when LimpaLista).
    void PreencheTitulo(bool LimpaLista);
    // The bank's logo comes from the boleto's own row; without one no logo is printed and no
    // file is looked for.
    void CvBoletoGraficoObterLogo(QObject* Sender, QImage& PictureLogo, int NumeroBanco);

    // "Boleto Nro." + nosso número + " Doc.: " + document + " - " + customer; Modo 1 as it is,
    // any other a file name (every "/" of the document as " de ", then cleaned).
    QString TituloBoleto(int Modo) const;
    // Composes every boleto of the selection without printing or sending it, before a run
    // starts: one bad boleto never stops a run half-way (the boletos before it out, those after
    // it not, and a run again sending the first ones twice). The ones that fail are left out of
    // the runs and listed, in the selection's order.
    const std::vector<TBoletoRecusado>& ConfereBoletos();
    const std::vector<TBoletoRecusado>& Recusados() const { return recusados_; }
    // One print job per boleto of the selection that composes: the print dialog for the first
    // only, every other to the printer chosen there. A cancelled dialog stops the run. A run sent
    // to a PDF file makes one file with every such boleto, each for its own account (the name
    // asked once).
    void ImprimeBoletos();
    // One e-mail per boleto that composes, its PDF attached and deleted once sent, each send
    // recorded by the server as soon as it went out. Boletos sent before are left out unless
    // ReenviaEnviados. A send that fails (or a mail form closed without sending) stops the run
    // there and records nothing: the boletos sent and those not sent are kept for the summary.
    void EnviaBoletosEmail(bool ReenviaEnviados = false);
    // What the last run did, by the boletos' titles (TituloBoleto(1)).
    QStringList Enviados;
    QStringList NaoEnviados;
    QStringList JaEnviados; // left out: sent before (with the time of the last send)
    int EntreguesAoPrograma = 0; // of Enviados, taken by the desktop's mail program
    QString FalhaEnvio;
    // Has the server record that the current run sent the boleto to those addresses.
    // PeloProgramaEmail: the desktop's mail program took the message (its own send is out of
    // sight); otherwise the mail server accepted it.
    void RegistraEnvio(int PkBoleto, const QString& Enderecos, bool PeloProgramaEmail);
    // The closing summary of the last run: the boletos left out with their reasons and, for the
    // e-mail run, those sent and those a failure left unsent. Empty when every boleto went out.
    QString ResumoCorrida(bool Email) const;
    // The e-mail addresses of the current boleto, each followed by ";".
    QString EmailsBoleto() const;
    // The beneficiary, layout and overrides again whenever the current row's account is not the
    // one they were filled for (a run may span accounts).
    void PreparaConta();

private:
    // What identifies the current row's account for the beneficiary and the layout.
    QString ChaveConta() const;
    // Every boleto of the selection, in its order, into one PDF file.
    void GravaBoletosNumPdf(const QString& Arquivo);
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> emitente_, boletos_, parcelas_, emails_;
    // Whether the current row was left out by ConfereBoletos.
    bool Recusado() const;
    QString contaPreenchida_;
    bool contaValida_ = false;
    std::vector<TBoletoRecusado> recusados_;
    QSet<int> pksRecusados_;
};

// Prints (or, with EnviaEmail, e-mails) the stored boletos of a selection as graphic boletos.
// Zero keys and numbers and empty dates mean "any". Every boleto is composed before any is
// printed or sent; those that fail are left out and named, with the reason, in the run's
// closing message, as are the boletos an e-mail failure left unsent and those the e-mail run left
// out because they were sent before (sent again only with ReenviaEnviados).
void ImprimeBoletosGrafico(QObject* Owner, int Carteira, int Entidade, qint64 NumeroInicial,
                           qint64 NumeroFinal, int GrupoClientes, TDateTime EmissaoInicial,
                           TDateTime EmissaoFinal, TDateTime VencimentoInicial, TDateTime VencimentoFinal,
                           bool EnviaEmail, bool ReenviaEnviados = false);

// The typeable line of the boleto of wallet `Carteira` with that nosso número. A boleto that is
// not open at the bank (statuses 1 to 3) is not composed: Linha is left empty. The composition's
// exceptions reach the caller.
void LinhaDigitavelBoleto(QObject* Owner, int Carteira, QString& Linha, qint64 NossoNumero);
