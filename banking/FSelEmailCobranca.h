#pragma once
// "Envio de Emails de Cobrança de Títulos": one e-mail per chosen customer listing the customer's
// open receivable instalments, either the overdue ones (" Vencidos") or those still to fall due
// (" a Vencer"); the kind is fixed for the life of the form.
#include "framework/EntregaEmail.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

// One instalment line of a collection e-mail.
struct TParcelaCobranca {
    QString Documento;
    TDateTime Emissao = 0, Vencimento = 0;
    Currency ValorEmAberto;
};

// The body of a collection e-mail, its lines separated by a carriage return.
QString CorpoEmailCobranca(bool Vencidos, const std::vector<TParcelaCobranca>& Parcelas, const QString& Empresa,
                           const QString& Telefone, const QString& Site);

class TSelEmailCobranca : public QDialog {
    Q_OBJECT
public:
    TSelEmailCobranca(QWidget* Owner, bool Vencidos);
    ~TSelEmailCobranca() override;

    const bool Vencidos;

    QFrame* PSelecao;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvEditDate* EDEmissaoInicial;
    TCvEditDate* EDEmissaoFinal;
    TCvEditDate* EDVencimentoInicial;
    TCvEditDate* EDVencimentoFinal;
    QPushButton* BtnPesquisa;
    QPushButton* BtnSair;
    QFrame* PDados;
    TCvDbGrid* DBGEntidades;
    TCvDbGrid* DBGSelecaoDuplicatas;
    QLineEdit* DBEHistorico;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QPushButton* BtnIrEntidades;
    QPushButton* BtnIrTitulo;

    TCvClientDataSet* cdsEntidades() const { return entidades_.get(); }
    TCvClientDataSet* cdsEmailsCliente() const { return emails_.get(); }
    TCvClientDataSet* cdsParcelasReceber() const { return parcelas_.get(); }
    TCvClientDataSet* cdsEmpresa() const { return empresa_.get(); }

    // The send of one e-mail (EnviaEmail of the framework unless a test records instead):
    // recipients, subject and body; how far it went.
    using TEnvio = std::function<TEntregaEmail(const QString& Para, const QString& Assunto, const QString& Corpo)>;
    static TEnvio EnviaEmailCobranca;

    bool Pesquisa();
    void Cancela();
    void MarcaDesmarca();
    void MarcaTodos(bool Marca);
    // Sends the e-mails of the marked customers, then shows one closing message of who was sent,
    // who was skipped for want of a financial address and, after a failure, who was not reached.
    // Closes the form unless a send failed.
    bool Confirma();
    // The text of that closing message (also what the tests read).
    QString UltimoResumo;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void FiltraParcelas();
    bool Marcado() const;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> entidades_, emails_, parcelas_, empresa_;
    TDataSource* fonteEntidades_;
    TDataSource* fonteParcelas_;
};

void AbreSelEmailCobranca(QWidget* Owner, bool Vencidos);
