#pragma once
// The boleto emission data module without its print run: the stored boletos of a selection read
// from the application server (with the issuing company's data), the beneficiary and each title
// of the composition filled from them, and the layout settings of the graphic print. The
// typeable line of one stored boleto (`LinhaDigitavelBoleto`) is composed here; printing and
// e-mailing build on the same filling.
#include "collection/CvBoleto.h"
#include "collection/CvBoletoFCGrafico.h"

#include <QString>
#include <memory>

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
    // One print job per boleto of the selection: the print dialog for the first only, every
    // other to the printer chosen there. A cancelled dialog stops the run. A run sent to a PDF
    // file makes one file with every boleto, each for its own account (the name asked once).
    void ImprimeBoletos();
    // One e-mail per boleto, its PDF attached and deleted once sent.
    void EnviaBoletosEmail();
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
    QString contaPreenchida_;
    bool contaValida_ = false;
};

// Prints (or, with EnviaEmail, e-mails) the stored boletos of a selection as graphic boletos.
// Zero keys and numbers and empty dates mean "any". Composition errors stop the run and reach
// the caller; boletos already printed or sent stay so.
void ImprimeBoletosGrafico(QObject* Owner, int Carteira, int Entidade, qint64 NumeroInicial, qint64 NumeroFinal,
                           int GrupoClientes, TDateTime EmissaoInicial, TDateTime EmissaoFinal,
                           TDateTime VencimentoInicial, TDateTime VencimentoFinal, bool EnviaEmail);

// The typeable line of the boleto of wallet `Carteira` with that nosso número. A boleto that is
// not open at the bank (statuses 1 to 3) is not composed: Linha is left empty. The composition's
// exceptions reach the caller.
void LinhaDigitavelBoleto(QObject* Owner, int Carteira, QString& Linha, qint64 NossoNumero);
