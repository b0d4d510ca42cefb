#pragma once
// What forms and data modules need from the desktop: showing a form once, the single-instance
// guard, menu enabling, files and folders, INI values of the program's configuration file,
// computer and network names, the cheque printer's serial port, web addresses and mail bodies.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QUrl;

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QMenuBar;
class QObject;
class QTextEdit;
class QTreeWidget;
class QWidget;
class TClientDataSet;

// Forms and menus --------------------------------------------------------------------------------

// Shows the form modally unless a form of the same class is already open in its owner chain.
void ShowFormModal(QDialog* Form);
// Walks the owner (parent) chain from Owner while it is a window: at the first of class NomeClasse
// says "Tela já encontra-se aberta." and answers true.
bool FormJaAberto(const QString& NomeClasse, QObject* Owner);

// The single-instance guard. True (after the message, and after asking the running copy to come to
// the front) when another copy of the program file NomeExecutavel runs for this user.
bool GaranteInstanciaUnica(const QString& NomeExecutavel);
// Called by the running copy when a second start asks it to come to the front.
void DefineAcaoAtivacaoInstancia(std::function<void()> acao);

bool ControleAcessivel(QWidget* Controle);

// Letters typed into the edit become capitals as they are typed (user names and passwords are
// compared in capitals), the caret staying where it was.
void MaiusculasAoDigitar(QLineEdit* Edit);

// Enables or disables a whole menu (a menu bar: every item below the top level; a popup: its
// items); when disabling, the exceptions stay enabled together with their parents.
void HabilitaMenu(QMenuBar* Menu, bool Habilita, const QList<QAction*>& Excecoes = {});
void HabilitaMenu(QMenu* Menu, bool Habilita, const QList<QAction*>& Excecoes = {});
void HabilitaItensMenu(QAction* Item, bool Habilita);
void HabilitaItemEPais(QAction* Item);
void HabilitaExcecoesMenu(const QList<QAction*>& Excecoes);

// Nodes keep their key as an integer in Qt::UserRole of column 0.
void SelecionaNoArvore(QTreeWidget* Arvore, int Pk);
void LocalizaNoArvore(QTreeWidget* Arvore, const QString& Texto, bool Continuar);

bool DataSetDisponivel(TClientDataSet* DataSet);
bool ClientDataSetDisponivel(TClientDataSet* DataSet);

// Files and folders ----------------------------------------------------------------------------

bool ApagaArquivo(const QString& Arquivo, bool LimpaAtributos);
bool CriaDiretorio(const QString& Pasta);
bool ExisteDiretorio(const QString& Pasta);
bool ArquivoPermiteGravacao(const QString& Arquivo);
// Read-only is a file without the owner's write permission; hidden is a name starting with ".";
// Linux has no archive or system flags (archive is reported set, system never).
bool AtributosArquivo(const QString& Arquivo, bool& SomenteLeitura, bool& Arquivamento, bool& Sistema,
                      bool& Oculto);
void DadosArquivo(const QString& Arquivo, int64_t& Tamanho, double& Data, double& Hora);
// Text files in the single-byte code page of the system's files (Windows-1252). I/O failures raise.
bool GravaArquivoTexto(const QString& Arquivo, const QString& Texto);
bool LeArquivoTexto(const QString& Arquivo, QString& Texto);
bool AdicionaArquivoTexto(const QString& Arquivo, const QString& Texto, bool NoFinal);
bool GravaArquivoAnsi(const QString& Arquivo, const QString& Texto, bool Acrescenta);
QString LimpaNomeArquivo(QString Nome);
QString PastaPrograma();   // with a trailing "/"
QString PastaWindows();    // the system's configuration folder ("/etc/")
QString PastaSistemaWindows();
QString PastaTemporaria(); // with a trailing "/"
QString PastaMeusDocumentos();
// Shell folder identifiers of the desktop (CSIDL values) mapped to this system's folders.
QString PastaEspecial(int Csidl);

// INI values: the file is Pasta (or the program's folder) + Arquivo (or Ambiente->ArquivoIni).
int LeIniInteiro(const QString& Secao, const QString& Chave, int Padrao, const QString& Arquivo = {},
                 const QString& Pasta = {});
void GravaIniInteiro(const QString& Secao, const QString& Chave, int Valor, const QString& Arquivo = {},
                     const QString& Pasta = {});
QString LeIniString(const QString& Secao, const QString& Chave, const QString& Padrao, const QString& Arquivo = {},
                    const QString& Pasta = {});
void GravaIniString(const QString& Secao, const QString& Chave, const QString& Valor, const QString& Arquivo = {},
                    const QString& Pasta = {});
QString CaminhoArquivoIni(const QString& Arquivo = {}, const QString& Pasta = {});

// Registry, system and network ---------------------------------------------------------------

// The user's settings of the maker ("Corvane"), keyed like the desktop registry ("Software\\X").
QString LeRegistro(const QString& Chave, const QString& Valor);
void GravaRegistro(const QString& Chave, const QString& Valor, const QString& Texto);
QString NomeComputador();
QString NomeUsuarioWindows();
QString VersaoWindows();   // the operating system's name and version
void MemoriaFisica(int64_t& Total, int64_t& Disponivel);
QString ObtemIP(const QString& Host);  // first IPv4 address, empty on failure
QString ObtemHost(const QString& IP);  // reverse lookup, empty on failure
// The address to open: a bare address gets "http://" in front; "http://" and "https://" stay.
QString NormalizaUrl(const QString& Url);
// Opens the address in the desktop's browser; false, the user told, when none opened it.
bool AbreUrl(QWidget* Janela, const QString& Url);
// The desktop's opener of files and addresses (the program the desktop has for each); a test
// puts its own.
extern std::function<bool(const QUrl&)> AbridorDesktop;
// Opens a file, or an address, with the desktop's program for it: false, after telling the user
// "Não foi possível abrir o arquivo X." (or "... o endereço X."), when no program took it.
bool AbreNoDesktop(const QUrl& Url);
bool AbreArquivoNoDesktop(const QString& Arquivo);
// Serial ports: "COM" n is /dev/ttyS(n-1), unless [Financeiro] DispositivoCom<n> names another device.
QString DispositivoPortaCom(uint16_t Porta);
void ConfiguraPortaCom(uint16_t Porta, int Velocidade);
void EnviaPortaCom(const QString& Texto, uint16_t Porta);

// Mail body ------------------------------------------------------------------------------------

// The formatted text of a rich edit as the HTML body of an e-mail, with Rodape at its end.
QString RichEditToHtml(QTextEdit* Editor, const QString& Rodape);
