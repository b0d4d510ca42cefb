#pragma once
// Saved defaults of a form, kept on the server per form (every user sees the same): the values of
// chosen option controls, the column layout of the form's grid and that of its search window.
// Numbers are always written with "." so that a text saved on one station reads back on another
// whatever its regional settings.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class TCvDbGrid;

// The stored row of one form.
struct TRegistroConfiguracaoForm {
    QString ConfiguracaoPadrao;
    QString GridLibPesquisa;
    QString GridForm;
};

// Where the rows live (the framework module's provider in the program; memory in tests).
class TCvArmazemConfiguracao {
public:
    virtual ~TCvArmazemConfiguracao() = default;
    // False when the form has no stored row.
    virtual bool Le(const QString& NomeForm, TRegistroConfiguracaoForm& Registro) = 0;
    // Creates or replaces the form's row; raises "Form: <name> não cadastrado na tabela de Forms"
    // for a form that is not registered and "Erro na gravação da Configuração do Form." when the
    // server refuses the change.
    virtual void Grava(const QString& NomeForm, const TRegistroConfiguracaoForm& Registro) = 0;
};

void DefineArmazemConfiguracaoPadrao(TCvArmazemConfiguracao* Armazem);
TCvArmazemConfiguracao* ArmazemConfiguracaoPadrao();

struct tComponentePropriedade {
    QWidget* Componente = nullptr;
    QString Propriedade;
};
tComponentePropriedade ComponentePropriedade(QWidget* Componente, const QString& Propriedade);

// One grid column of a layout text.
struct TColunaGrid {
    QString Titulo;
    QString FieldName;
    int Largura = 0;
    bool Visivel = true;
};
// "caption|field|width|1;" per column, and back (a non-number width raises EConvertError).
QString TextoLayoutGrid(const std::vector<TColunaGrid>& Colunas);
std::vector<TColunaGrid> LeLayoutGrid(const QString& Texto);
std::vector<TColunaGrid> ColunasDoGrid(TCvDbGrid* Grid);
void AplicaColunasGrid(TCvDbGrid* Grid, const std::vector<TColunaGrid>& Colunas);

class TCvConfiguracaoPadraoForm : public QObject {
    Q_OBJECT
public:
    explicit TCvConfiguracaoPadraoForm(QObject* owner);
    TCvArmazemConfiguracao* Armazem = nullptr; // null: the program's default

    void GravaConfiguracao(const std::vector<tComponentePropriedade>& Componentes);
    void CarregaConfiguracao();
    bool CarregaGrid(TCvDbGrid* Grid, bool lGridForm);
    void GravaGrid(TCvDbGrid* Grid, bool lGridForm);
    // The name that keys the stored row (the form's Name).
    QString NomeForm() const;
    const QStringList& Linhas() const { return linhas_; }

private:
    TCvArmazemConfiguracao* ArmazemAtual() const;
    void AdicionaLinha(QWidget* Componente, const QString& Propriedade);
    void AplicaLinha(const QString& Linha);
    QStringList linhas_;
};
