#pragma once
// The history of one received cheque: the cheque read-only at the top and its occurrences below,
// added and deleted by hand under the occurrence rules (occurrences are never changed here). The
// read-only mode shows the history without its editing buttons.
#include "banking/RegrasOcorrenciaCheque.h"
#include "components/LibCadastroBase.h"

#include <memory>

class QLineEdit;
class TCvClientDataSet;
class TCvDbEditDate;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TCvSharedConnection;
class TField;

class TCadHistoricoCheque : public TCadastroBase {
    Q_OBJECT
public:
    TCadHistoricoCheque(QWidget* owner, int PkControleCheque, int FkEmpresas, bool SomenteConsulta);
    ~TCadHistoricoCheque() override;

    // the cheque (read-only)
    QLineEdit* ECLancamento;
    QLineEdit* ECNumeroControle;
    QLineEdit* ECNomeBanco;
    QLineEdit* ECAgencia;
    QLineEdit* ECConta;
    QLineEdit* ECCheque;
    QLineEdit* ECDataEmissao;
    QLineEdit* ECDataParaDeposito;
    QLineEdit* ECValor;
    QLineEdit* ECNomeCliente;
    QLineEdit* ECEmitente;
    // the occurrence
    TCvDbLookupComboBox* DbLCBStatusCheque;
    TCvDbEditDate* DbEDDataOcorrencia;
    TCvDbLookupComboBox* DbLCBContaCorrenteDeposito;
    TCvDbMemo* DbMObservacao;

    TCvClientDataSet* cdsControleCheque() const { return cdsControleCheque_.get(); }
    const TRegrasOcorrenciaCheque& Regras() const { return regras_; }
    void PreparaParametros() override;
    bool Inicializa(int Pk) override;

    // The occurrence list rebuilt from the cheque's occurrences as the database holds them now (none
    // being changed): another station, or the operations on cheques, may have added or removed one
    // since this form read them.
    void MontaListaOcorrencias();
    // The deposit account after a status is chosen: cleared outside 8-11; a return takes the
    // account of its deposit (9 of the 8, 11 of the 10) and locks it; 8 and 10 open it.
    void AplicaStatus();
    // The six rules for the current occurrence; false after showing the refusal.
    bool ValidaOcorrenciaAtual();
    bool PodeExcluirAtual();
    void StatusEscolhido(TField& Campo);

private:
    int pkControleCheque_;
    int fkEmpresas_;
    bool somenteConsulta_;
    std::unique_ptr<TCvSharedConnection> conexaoCheque_;
    std::unique_ptr<TCvClientDataSet> cdsControleCheque_;
    // the cheque's occurrences read again for the rules
    std::unique_ptr<TCvClientDataSet> cdsOcorrenciasGravadas_;
    TRegrasOcorrenciaCheque regras_;
};

void AbreCadHistoricoCheque(QWidget* Owner, int PkControleCheque, int FkEmpresas, bool SomenteConsulta);
