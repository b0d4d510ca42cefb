#pragma once
// A modal "Processando" / "Aguarde ..." box shown while a piece of work runs, so that the user sees
// the program is busy and cannot touch the form behind it.
#include <QDialog>
#include <exception>
#include <functional>

class QLabel;
class QTimer;

class TLibAguardeProcessando : public QDialog {
    Q_OBJECT
public:
    using TProcedimento = std::function<void(TLibAguardeProcessando*)>;
    using TFuncao = std::function<bool(TLibAguardeProcessando*)>;
    using TMetodo = std::function<void()>;

    TLibAguardeProcessando(QWidget* owner, const QString& mensagem);

    bool Executado = false;
    bool Resultado = true;
    TProcedimento Procedimento;
    TMetodo Metodo;
    TFuncao Funcao;

    QLabel* LbAguarde = nullptr;
    QLabel* LblMsg = nullptr;
    QLabel* Imagem = nullptr;
    QTimer* Timer = nullptr;

    // The exception the work raised, if any.
    std::exception_ptr Erro() const { return erro_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Executa();
    std::exception_ptr erro_;
};

// Runs Metodo behind the wait box.
void AguardeProcessando(QWidget* Owner, const QString& Mensagem, std::function<void()> Metodo);
// The general form: one callback is kept (Procedimento, else Metodo, else Funcao); returns Resultado.
// An exception of the work closes the box and reaches the caller.
bool ExecutaAguardeProcessando(QWidget* Owner, const QString& Mensagem, TLibAguardeProcessando::TProcedimento Procedimento,
                               TLibAguardeProcessando::TMetodo Metodo, TLibAguardeProcessando::TFuncao Funcao);
