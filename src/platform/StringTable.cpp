/*
 * Maps a station string number to its text in one of eight languages. Each language owns a hundred
 * numbers, English 101 to 180, Spanish 201 to 280, and so on up to French 801 to 880. Within a
 * hundred, the first 80 numbers pick an entry of that language's table; the rest, and any number
 * outside the eight hundreds, give an empty string. The tables are constant arrays of UTF-16
 * views, so the lookup copies a text into a new QString and allocates nothing else; only the
 * Chinese texts get a CR LF added to them.
 */
#include "platform/StringTable.h"

#include <array>
#include <string_view>

namespace korvale {

namespace {

// The number of a language's first text: 101 for English, and 101 plus 100 times the table's place
// in kLanguages for the others.
constexpr int kFirstBase = 101;
// Entries per table. A table given fewer initialisers would have its missing last entries
// value-initialised to empty views, and so would return an empty string, not the single blank. A
// table given more would not compile.
constexpr int kBaseCount = 80;
// Numbers between languages. With 80 entries in a step of 100, the last 20 numbers of each hundred
// (181 to 200, 281 to 300, ...) name nothing.
constexpr int kLanguageStep = 100;

// Entry i of a table holds base number 101 + i; a single blank marks a text the language leaves
// empty. The English texts are the system's own, typos included.

// English
constexpr std::u16string_view kEnglish[kBaseCount]{
    // English, numbers 101 to 180. Each trailing comment gives the number an entry answers to, but
    // the entry's place in the array decides it: a line inserted or removed here shifts every
    // later number. For example, 130 is entry 29.
    u"ESD PROTECTION TEST LOG",  // 101
    u"ESD Protection Test Results",  // 102
    u"Operator Information",  // 103
    u"Operator's Name:",  // 104
    u"Date:",  // 105
    u"Time:",  // 106
    u"Wrist Strap:",  // 107
    u"Foot Strap:",  // 108
    u"Wrist Low Setting:",  // 109
    u"Foot low Setting:",  // 110
    u"Wrist high setting:",  // 111
    u"Foot high Setting:",  // 112
    u"Required",  // 113
    u"if switch",  // 114
    u"not used",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Please step on footplate, plug in wrist strap, and hold tester button",  // 119
    u"Action:",  // 120
    u"Received:",  // 121
    u" ",  // 122
    u"Wrist high",  // 123
    u"Right foot high",  // 124
    u"Left foot high",  // 125
    u"Wrist Low",  // 126
    u"Right Foot Low",  // 127
    u"Left Foot Low",  // 128
    u"Communications failure",  // 129
    u"Readings OK thank you.  Please press the Enter key or click on Cancel.",  // 130
    u"Wrist strap is low. Check and try again.",  // 131
    u"Left heel is low.  Check and try again.",  // 132
    u"Right heel is low.  Check and try again.",  // 133
    u"Wrist strap is high.  Make sure it is connected and try again.",  // 134
    u"Left heel is high.  Make sure it is connected and try again.",  // 135
    u"Right heel is high. Make sure it is connected and try again.",  // 136
    u"OK",  // 137
    u"Communications failure.  Try pressing the switch longer.",  // 138
    u" ",  // 139
    u"Results",  // 140
    u"Wrist:",  // 141
    u"Left foot:",  // 142
    u"Right foot:",  // 143
    u"&Cancel",  // 144
    u"Modify &Sick time",  // 145
    u"Modify $Password",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Footstraps OK also",  // 150
    u"Wrist Strap OK also",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Sorry your ID was not found.  Please contact your supervisor.",  // 158
    u"Welcome",  // 159
    u"Welcome to ",  // 160
    u"Please scan your badge",  // 161
    u"Please type your name",  // 162
    u"Please type your ID#",  // 163
    u"Please type your badge#",  // 164
    u"Press Button",  // 165
    u"Please plug in wrist strap",  // 166
    u"Step on foot plate",  // 167
    u"Select rocker switch position",  // 168
    u"Press and hold the button",  // 169
    u"Multiple problems",  // 170
    u"Wrist is Low.",  // 171
    u"Left foot is low.",  // 172
    u"Right foot is low.",  // 173
    u"Wrist is high.",  // 174
    u"Left foot is high.",  // 175
    u"Right foot is high.",  // 176
    u"or type name (Doe, Jane)",  // 177
    u"or type ID#",  // 178
    u"or type badge#",  // 179
    u"or type name (Doe, Jane) or ID#",  // 180
};

// Spanish
constexpr std::u16string_view kSpanish[kBaseCount]{
    // Spanish, the table at place 1, numbers 201 to 280. For example, 245 gives entry 44,
    // "Modificar dias de &enfermedad". The '&' and '$' marks in the texts are passed on as they
    // are, since the lookup does nothing to them.
    u"BITACORA DE PRUEBA DE EQUIPO ESD",  // 101
    u"Resultados de la prueba de proteccion ESD",  // 102
    u"Informacion del operador",  // 103
    u"Nombre del operador:",  // 104
    u"Fecha:",  // 105
    u"Hora:",  // 106
    u"Pulsera:",  // 107
    u"Talonera:",  // 108
    u"Limite bajo de pulsera:",  // 109
    u"Limite bajo de talonera:",  // 110
    u"Limite alto de pulsera:",  // 111
    u"Limite alto de talonera:",  // 112
    u"Requerido",  // 113
    u"segun interruptor",  // 114
    u"no se usa",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Por favor pise la placa, conecte la pulsera y mantenga presionado el boton del probador",  // 119
    u"Accion:",  // 120
    u"Recibido:",  // 121
    u" ",  // 122
    u"Pulsera: valor alto",  // 123
    u"Pie derecho: valor alto",  // 124
    u"Pie izquierdo: valor alto",  // 125
    u"Pulsera: valor bajo",  // 126
    u"Pie derecho: valor bajo",  // 127
    u"Pie izquierdo: valor bajo",  // 128
    u"Error de comunicacion",  // 129
    u"Lecturas correctas, gracias.  Presione la tecla Enter o haga clic en Cancelar.",  // 130
    u"La lectura de la pulsera es baja. Revise e intente de nuevo.",  // 131
    u"La lectura del talon izquierdo es baja.  Revise e intente de nuevo.",  // 132
    u"La lectura del talon derecho es baja.  Revise e intente de nuevo.",  // 133
    u"La lectura de la pulsera es alta.  Asegurese de que este conectada e intente de nuevo.",  // 134
    u"La lectura del talon izquierdo es alta.  Asegurese de que la talonera este conectada e intente de nuevo.",  // 135
    u"La lectura del talon derecho es alta. Asegurese de que la talonera este conectada e intente de nuevo.",  // 136
    u"OK",  // 137
    u"Error de comunicacion.  Intente presionar el interruptor por mas tiempo.",  // 138
    u" ",  // 139
    u"Resultados",  // 140
    u"Pulsera:",  // 141
    u"Pie izquierdo:",  // 142
    u"Pie derecho:",  // 143
    u"&Cancelar",  // 144
    u"Modificar dias de &enfermedad",  // 145
    u"Modificar $Clave",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Taloneras OK tambien",  // 150
    u"Pulsera OK tambien",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Sorry your ID was not found.  Please contact your supervisor.",  // 158
    u"Bienvenido",  // 159
    u"Bienvenido a ",  // 160
    u"Inserta tu codigo de barras",  // 161
    u"Escribe tu nombre",  // 162
    u"Escribe tu numero de ID",  // 163
    u"Escribe tu numero de credencial",  // 164
    u"Presione el boton",  // 165
    u"Conecte la pulsera",  // 166
    u"Pise la placa",  // 167
    u"Seleccione la posicion del interruptor",  // 168
    u"Presione y sostenga el boton",  // 169
    u"Varios problemas",  // 170
    u"Lectura baja en la pulsera.",  // 171
    u"Lectura baja en el pie izquierdo.",  // 172
    u"Lectura baja en el pie derecho.",  // 173
    u"Lectura alta en la pulsera.",  // 174
    u"Lectura alta en el pie izquierdo.",  // 175
    u"Lectura alta en el pie derecho.",  // 176
    u"o escribe el nombre (Doe, Jane)",  // 177
    u"o escribe el numero de ID",  // 178
    u"o escribe el numero de credencial",  // 179
    u"o escribe el nombre (Doe, Jane) o el numero de ID",  // 180
};

// Portuguese
constexpr std::u16string_view kPortuguese[kBaseCount]{
    // Portuguese, place 2, numbers 301 to 380. Accented letters are single UTF-16 code units in
    // these u"" literals, and size() counts code units. For example, "Ação:" (number 320) is five
    // units long and comes back unchanged.
    u"Estação de Teste de Equipamentos ESD",  // 101
    u"Resultados do Teste de Proteção ESD",  // 102
    u"Informações do Operador",  // 103
    u"Nome do Operador:",  // 104
    u"Data:",  // 105
    u"Hora:",  // 106
    u"Pulseira:",  // 107
    u"Calcanheira:",  // 108
    u"Limite inferior da pulseira:",  // 109
    u"Limite inferior da calcanheira:",  // 110
    u"Limite superior da pulseira:",  // 111
    u"Limite superior da calcanheira:",  // 112
    u"Obrigatória",  // 113
    u"conforme a chave",  // 114
    u"não usada",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Por favor, pise na placa, conecte a pulseira e mantenha pressionado o botão do testador",  // 119
    u"Ação:",  // 120
    u"Recebido:",  // 121
    u" ",  // 122
    u"Pulseira: valor alto",  // 123
    u"Pé direito: valor alto",  // 124
    u"Pé esquerdo: valor alto",  // 125
    u"Pulseira: valor baixo",  // 126
    u"Pé direito: valor baixo",  // 127
    u"Pé esquerdo: valor baixo",  // 128
    u"Erro de comunicação",  // 129
    u"Leituras OK, obrigado.  Pressione a tecla Enter ou clique em Cancelar.",  // 130
    u"A leitura da pulseira está baixa. Verifique e tente novamente.",  // 131
    u"A leitura do calcanhar esquerdo está baixa.  Verifique e tente novamente.",  // 132
    u"A leitura do calcanhar direito está baixa.  Verifique e tente novamente.",  // 133
    u"A leitura da pulseira está alta.  Verifique se ela está conectada e tente novamente.",  // 134
    u"A leitura do calcanhar esquerdo está alta.  Verifique se a calcanheira está conectada e tente novamente.",  // 135
    u"A leitura do calcanhar direito está alta. Verifique se a calcanheira está conectada e tente novamente.",  // 136
    u"OK",  // 137
    u"Erro de comunicação.  Tente pressionar a chave por mais tempo.",  // 138
    u" ",  // 139
    u"Resultados",  // 140
    u"Pulseira:",  // 141
    u"Pé esquerdo:",  // 142
    u"Pé direito:",  // 143
    u"&Cancelar",  // 144
    u"Alterar &licença médica",  // 145
    u"Alterar $Senha",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Calcanheiras OK também",  // 150
    u"Pulseira OK também",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Desculpe, seu ID não foi encontrado.  Por favor, procure seu supervisor.",  // 158
    u"Bem-vindo",  // 159
    u"Bem-vindo a ",  // 160
    u"Insira seu código de barras",  // 161
    u"Digite seu nome",  // 162
    u"Digite seu número de ID",  // 163
    u"Digite o número do seu crachá",  // 164
    u"Pressione o botão",  // 165
    u"Conecte a pulseira",  // 166
    u"Pise na placa",  // 167
    u"Selecione a posição da chave",  // 168
    u"Pressione e segure o botão",  // 169
    u"Vários problemas",  // 170
    u"Leitura baixa na pulseira.",  // 171
    u"Leitura baixa no pé esquerdo.",  // 172
    u"Leitura baixa no pé direito.",  // 173
    u"Leitura alta na pulseira.",  // 174
    u"Leitura alta no pé esquerdo.",  // 175
    u"Leitura alta no pé direito.",  // 176
    u"ou digite o nome (Doe, Jane)",  // 177
    u"ou digite o número de ID",  // 178
    u"ou digite o número do crachá",  // 179
    u"ou digite o nome (Doe, Jane) ou o número de ID",  // 180
};

// Italian
constexpr std::u16string_view kItalian[kBaseCount]{
    // Italian, place 3, numbers 401 to 480. For example, 444 gives "&Annulla". A blank entry such
    // as 416 comes back as one space, as in the other tables.
    u"REGISTRO TEST DI PROTEZIONE ESD",  // 101
    u"Risultati del test di protezione ESD",  // 102
    u"Dati dell'operatore",  // 103
    u"Nome dell'operatore:",  // 104
    u"Data:",  // 105
    u"Ora:",  // 106
    u"Braccialetto:",  // 107
    u"Talloniera:",  // 108
    u"Limite basso braccialetto:",  // 109
    u"Limite basso talloniera:",  // 110
    u"Limite alto braccialetto:",  // 111
    u"Limite alto talloniera:",  // 112
    u"Obbligatorio",  // 113
    u"secondo il selettore",  // 114
    u"non usato",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Salire sulla pedana, collegare il braccialetto e tenere premuto il pulsante del tester",  // 119
    u"Azione:",  // 120
    u"Ricevuto:",  // 121
    u" ",  // 122
    u"Braccialetto: valore alto",  // 123
    u"Piede destro: valore alto",  // 124
    u"Piede sinistro: valore alto",  // 125
    u"Braccialetto: valore basso",  // 126
    u"Piede destro: valore basso",  // 127
    u"Piede sinistro: valore basso",  // 128
    u"Errore di comunicazione",  // 129
    u"Letture OK, grazie.  Premere il tasto Invio o fare clic su Annulla.",  // 130
    u"Il valore del braccialetto è basso. Controllare e riprovare.",  // 131
    u"Il valore del tallone sinistro è basso.  Controllare e riprovare.",  // 132
    u"Il valore del tallone destro è basso.  Controllare e riprovare.",  // 133
    u"Il valore del braccialetto è alto.  Verificare che sia collegato e riprovare.",  // 134
    u"Il valore del tallone sinistro è alto.  Verificare che la talloniera sia collegata e riprovare.",  // 135
    u"Il valore del tallone destro è alto. Verificare che la talloniera sia collegata e riprovare.",  // 136
    u"OK",  // 137
    u"Errore di comunicazione.  Provare a tenere premuto il pulsante più a lungo.",  // 138
    u" ",  // 139
    u"Risultati",  // 140
    u"Braccialetto:",  // 141
    u"Piede sinistro:",  // 142
    u"Piede destro:",  // 143
    u"&Annulla",  // 144
    u"Modifica giorni di &malattia",  // 145
    u"Modifica $Password",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Anche le talloniere sono OK",  // 150
    u"Anche il braccialetto è OK",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Spiacenti, ID non trovato.  Rivolgersi al proprio supervisore.",  // 158
    u"Benvenuto",  // 159
    u"Benvenuto in ",  // 160
    u"Scansionare il badge",  // 161
    u"Digitare il proprio nome",  // 162
    u"Digitare il proprio numero ID",  // 163
    u"Digitare il numero del badge",  // 164
    u"Premere il pulsante",  // 165
    u"Collegare il braccialetto",  // 166
    u"Salire sulla pedana",  // 167
    u"Selezionare la posizione del selettore",  // 168
    u"Tenere premuto il pulsante",  // 169
    u"Più problemi",  // 170
    u"Valore basso sul braccialetto.",  // 171
    u"Valore basso sul piede sinistro.",  // 172
    u"Valore basso sul piede destro.",  // 173
    u"Valore alto sul braccialetto.",  // 174
    u"Valore alto sul piede sinistro.",  // 175
    u"Valore alto sul piede destro.",  // 176
    u"o digitare il nome (Doe, Jane)",  // 177
    u"o digitare il numero ID",  // 178
    u"o digitare il numero del badge",  // 179
    u"o digitare il nome (Doe, Jane) o il numero ID",  // 180
};

// Chinese (Taiwan), Traditional Chinese; the lookup adds the CR LF ending
constexpr std::u16string_view kChinese[kBaseCount]{
    // Chinese, place 4, numbers 501 to 580. The texts use full-width punctuation and are stored
    // without a line ending. For example, 540 gives the two characters at base 139 followed by CR
    // LF, four code units in all. Number 560 ends in a space, which stays before the CR LF.
    u"ESD 防護測試記錄",  // 101
    u"ESD 防護測試結果",  // 102
    u"操作員資料",  // 103
    u"操作員姓名：",  // 104
    u"日期：",  // 105
    u"時間：",  // 106
    u"手環：",  // 107
    u"腳跟帶：",  // 108
    u"手環下限：",  // 109
    u"腳跟帶下限：",  // 110
    u"手環上限：",  // 111
    u"腳跟帶上限：",  // 112
    u"必須使用",  // 113
    u"依開關設定",  // 114
    u"不使用",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"請站上腳踏板，插上手環，並按住測試器按鈕",  // 119
    u"動作：",  // 120
    u"接收資料：",  // 121
    u" ",  // 122
    u"手環數值過高",  // 123
    u"右腳數值過高",  // 124
    u"左腳數值過高",  // 125
    u"手環數值過低",  // 126
    u"右腳數值過低",  // 127
    u"左腳數值過低",  // 128
    u"通訊失敗",  // 129
    u"讀數正常，謝謝。請按 Enter 鍵或按一下「取消」。",  // 130
    u"手環數值過低。請檢查後再試一次。",  // 131
    u"左腳跟數值過低。請檢查後再試一次。",  // 132
    u"右腳跟數值過低。請檢查後再試一次。",  // 133
    u"手環數值過高。請確認手環已連接後再試一次。",  // 134
    u"左腳跟數值過高。請確認腳跟帶已連接後再試一次。",  // 135
    u"右腳跟數值過高。請確認腳跟帶已連接後再試一次。",  // 136
    u"OK",  // 137
    u"通訊失敗。請試著按住開關久一點。",  // 138
    u" ",  // 139
    u"結果",  // 140
    u"手環：",  // 141
    u"左腳：",  // 142
    u"右腳：",  // 143
    u"取消(&C)",  // 144
    u"修改病假(&S)",  // 145
    u"修改$密碼",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"腳跟帶也正常",  // 150
    u"手環也正常",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"抱歉，找不到您的 ID。請聯絡您的主管。",  // 158
    u"歡迎",  // 159
    u"歡迎來到 ",  // 160
    u"請刷您的識別證",  // 161
    u"請輸入您的姓名",  // 162
    u"請輸入您的 ID 號碼",  // 163
    u"請輸入您的識別證號碼",  // 164
    u"請按按鈕",  // 165
    u"請插上手環",  // 166
    u"請站上腳踏板",  // 167
    u"請選擇翹板開關位置",  // 168
    u"請按住按鈕",  // 169
    u"多項問題",  // 170
    u"手環數值過低。",  // 171
    u"左腳數值過低。",  // 172
    u"右腳數值過低。",  // 173
    u"手環數值過高。",  // 174
    u"左腳數值過高。",  // 175
    u"右腳數值過高。",  // 176
    u"或輸入姓名 (Doe, Jane)",  // 177
    u"或輸入 ID 號碼",  // 178
    u"或輸入識別證號碼",  // 179
    u"或輸入姓名 (Doe, Jane) 或 ID 號碼",  // 180
};

// Polish
constexpr std::u16string_view kPolish[kBaseCount]{
    // Polish, place 5, numbers 601 to 680. For example, 629 gives "Usterka komunikacji z
    // komputerem" and 658 the not-found message.
    u"TESTER REJESTRATOR OPASEK OCHRONY ESD",  // 101
    u"Wyniki testu ochrony ESD",  // 102
    u"Dane operatora",  // 103
    u"Nazwisko operatora:",  // 104
    u"Data:",  // 105
    u"Godzina:",  // 106
    u"Opaska na nadgarstek:",  // 107
    u"Opaska na obuwie:",  // 108
    u"Dolny limit nadgarstka:",  // 109
    u"Dolny limit stopy:",  // 110
    u"Gorny limit nadgarstka:",  // 111
    u"Gorny limit stopy:",  // 112
    u"Wymagana",  // 113
    u"wg przelacznika",  // 114
    u"nieuzywana",  // 115
    u" ",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Prosze stanac na plycie, podlaczyc opaske na nadgarstek i przytrzymac przycisk testera",  // 119
    u"Czynnosc:",  // 120
    u"Odebrano:",  // 121
    u" ",  // 122
    u"Nadgarstek: wysoki odczyt",  // 123
    u"Prawa stopa: wysoki odczyt",  // 124
    u"Lewa stopa: wysoki odczyt",  // 125
    u"Nadgarstek: niski odczyt",  // 126
    u"Prawa stopa: niski odczyt",  // 127
    u"Lewa stopa: niski odczyt",  // 128
    u"Usterka komunikacji z komputerem",  // 129
    u"Odczyty poprawne, dziekujemy.  Prosze nacisnac klawisz Enter lub kliknac Anuluj.",  // 130
    u"Za niski odczyt opaski na nadgarstek. Sprawdz i sprobuj ponownie.",  // 131
    u"Za niski odczyt lewej piety.  Sprawdz i sprobuj ponownie.",  // 132
    u"Za niski odczyt prawej piety.  Sprawdz i sprobuj ponownie.",  // 133
    u"Za wysoki odczyt opaski na nadgarstek.  Upewnij sie, ze jest podlaczona, i sprobuj ponownie.",  // 134
    u"Za wysoki odczyt lewej piety.  Upewnij sie, ze opaska jest podlaczona, i sprobuj ponownie.",  // 135
    u"Za wysoki odczyt prawej piety. Upewnij sie, ze opaska jest podlaczona, i sprobuj ponownie.",  // 136
    u"OK",  // 137
    u"Usterka komunikacji.  Sprobuj dluzej przytrzymac przycisk.",  // 138
    u" ",  // 139
    u"Wyniki",  // 140
    u"Nadgarstek:",  // 141
    u"Lewa stopa:",  // 142
    u"Prawa stopa:",  // 143
    u"&Anuluj",  // 144
    u"Zmien &zwolnienie chorobowe",  // 145
    u"Zmien $haslo",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Opaski na obuwie rowniez OK",  // 150
    u"Opaska na nadgarstek rowniez OK",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Niestety, nie znaleziono Twojego numeru ID.  Prosze skontaktowac sie z przelozonym.",  // 158
    u"Witamy",  // 159
    u"Witamy w ",  // 160
    u"Prosze zeskanowac swoj identyfikator",  // 161
    u"Prosze wpisac swoje nazwisko",  // 162
    u"Prosze wpisac swoj numer ID",  // 163
    u"Prosze wpisac numer swojego identyfikatora",  // 164
    u"Nacisnij przycisk",  // 165
    u"Podlacz opaske na nadgarstek",  // 166
    u"Stan na plycie",  // 167
    u"Wybierz pozycje przelacznika",  // 168
    u"Wcisnij i trzymaj przycisk",  // 169
    u"Kilka problemow",  // 170
    u"Za niski odczyt nadgarstka.",  // 171
    u"Za niski odczyt lewej stopy.",  // 172
    u"Za niski odczyt prawej stopy.",  // 173
    u"Za wysoki odczyt nadgarstka.",  // 174
    u"Za wysoki odczyt lewej stopy.",  // 175
    u"Za wysoki odczyt prawej stopy.",  // 176
    u"lub wpisz nazwisko (Doe, Jane)",  // 177
    u"lub wpisz numer ID",  // 178
    u"lub wpisz numer identyfikatora",  // 179
    u"lub wpisz nazwisko (Doe, Jane) lub numer ID",  // 180
};

// Hungarian
constexpr std::u16string_view kHungarian[kBaseCount]{
    // Hungarian, place 6, numbers 701 to 780. Entry 116 (number 716) holds a text, although the
    // English entry at that place is blank. Each table decides its own blanks, and the lookup
    // never falls back to another language.
    u"ESD TEST LOG",  // 101
    u"ESD védelmi teszt eredménye",  // 102
    u"Kezelő adatai",  // 103
    u"Kezelő neve:",  // 104
    u"Dátum:",  // 105
    u"Idő:",  // 106
    u"Csuklópánt:",  // 107
    u"Sarokpánt:",  // 108
    u"Csukló alsó határérték:",  // 109
    u"Láb alsó határérték:",  // 110
    u"Csukló felső határérték:",  // 111
    u"Láb felső határérték:",  // 112
    u"Kötelező",  // 113
    u"kapcsoló szerint",  // 114
    u"nem használt",  // 115
    u"Utoljára tesztelt:",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Kérjük, álljon a talplemezre, csatlakoztassa a csuklópántot, és tartsa lenyomva a teszter gombját",  // 119
    u"Teendő:",  // 120
    u"Beérkezett:",  // 121
    u" ",  // 122
    u"Csukló: magas érték",  // 123
    u"Jobb láb: magas érték",  // 124
    u"Bal láb: magas érték",  // 125
    u"Csukló: alacsony érték",  // 126
    u"Jobb láb: alacsony érték",  // 127
    u"Bal láb: alacsony érték",  // 128
    u"Kommunikációs hiba",  // 129
    u"Mérés rendben, köszönjük.  Nyomja meg az Enter billentyűt, vagy kattintson a Mégse gombra.",  // 130
    u"A csuklópánt értéke alacsony. Ellenőrizze, és próbálja újra.",  // 131
    u"A bal sarok értéke alacsony.  Ellenőrizze, és próbálja újra.",  // 132
    u"A jobb sarok értéke alacsony.  Ellenőrizze, és próbálja újra.",  // 133
    u"A csuklópánt értéke magas.  Ellenőrizze, hogy csatlakoztatva van-e, és próbálja újra.",  // 134
    u"A bal sarok értéke magas.  Ellenőrizze, hogy a sarokpánt csatlakoztatva van-e, és próbálja újra.",  // 135
    u"A jobb sarok értéke magas. Ellenőrizze, hogy a sarokpánt csatlakoztatva van-e, és próbálja újra.",  // 136
    u"OK",  // 137
    u"Kommunikációs hiba.  Próbálja hosszabban nyomva tartani a kapcsolót.",  // 138
    u" ",  // 139
    u"Eredmények",  // 140
    u"Csukló:",  // 141
    u"Bal láb:",  // 142
    u"Jobb láb:",  // 143
    u"&Mégse",  // 144
    u"&Betegszabadság módosítása",  // 145
    u"$Jelszó módosítása",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"A sarokpántok is rendben",  // 150
    u"A csuklópánt is rendben",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Sajnáljuk, az azonosítója nem található.  Kérjük, forduljon a feletteséhez.",  // 158
    u"Üdvözöljük",  // 159
    u"Üdvözöljük itt: ",  // 160
    u"Kérjük, olvassa be a belépőkártyáját",  // 161
    u"Kérjük, írja be a nevét",  // 162
    u"Kérjük, írja be az azonosítóját",  // 163
    u"Kérjük, írja be a kártyaszámát",  // 164
    u"Nyomja meg a gombot",  // 165
    u"Csatlakoztassa a csuklópántot",  // 166
    u"Álljon a talplemezre",  // 167
    u"Válassza ki a billenőkapcsoló állását",  // 168
    u"Nyomja meg és tartsa lenyomva a gombot",  // 169
    u"Több probléma",  // 170
    u"A csukló értéke alacsony.",  // 171
    u"A bal láb értéke alacsony.",  // 172
    u"A jobb láb értéke alacsony.",  // 173
    u"A csukló értéke magas.",  // 174
    u"A bal láb értéke magas.",  // 175
    u"A jobb láb értéke magas.",  // 176
    u"vagy írja be a nevet (Doe, Jane)",  // 177
    u"vagy írja be az azonosítót",  // 178
    u"vagy írja be a kártyaszámot",  // 179
    u"vagy írja be a nevet (Doe, Jane) vagy az azonosítót",  // 180
};

// French
constexpr std::u16string_view kFrench[kBaseCount]{
    // French, place 7 and the last table, numbers 801 to 880. 881 to 900 fall in its hundred but
    // past its 80 entries, so they are empty; 901 and above give language 8, which no table fills.
    // Like Hungarian, French fills entry 116 (number 816).
    u"JOURNAL DES TESTS DE PROTECTION ESD",  // 101
    u"Résultats du test de protection ESD",  // 102
    u"Informations opérateur",  // 103
    u"Nom de l'opérateur :",  // 104
    u"Date :",  // 105
    u"Heure :",  // 106
    u"Bracelet :",  // 107
    u"Talonnette :",  // 108
    u"Seuil bas du bracelet :",  // 109
    u"Seuil bas de la talonnette :",  // 110
    u"Seuil haut du bracelet :",  // 111
    u"Seuil haut de la talonnette :",  // 112
    u"Obligatoire",  // 113
    u"selon le commutateur",  // 114
    u"non utilisé",  // 115
    u"Dernière personne testée :",  // 116
    u" ",  // 117
    u" ",  // 118
    u"Veuillez monter sur la plaque, brancher le bracelet et maintenir enfoncé le bouton du testeur",  // 119
    u"Action :",  // 120
    u"Reçu :",  // 121
    u" ",  // 122
    u"Bracelet : valeur haute",  // 123
    u"Pied droit : valeur haute",  // 124
    u"Pied gauche : valeur haute",  // 125
    u"Bracelet : valeur basse",  // 126
    u"Pied droit : valeur basse",  // 127
    u"Pied gauche : valeur basse",  // 128
    u"Erreur de communication",  // 129
    u"Mesures correctes, merci.  Appuyez sur la touche Entrée ou cliquez sur Annuler.",  // 130
    u"La valeur du bracelet est basse. Vérifiez et réessayez.",  // 131
    u"La valeur du talon gauche est basse.  Vérifiez et réessayez.",  // 132
    u"La valeur du talon droit est basse.  Vérifiez et réessayez.",  // 133
    u"La valeur du bracelet est haute.  Vérifiez qu'il est bien branché et réessayez.",  // 134
    u"La valeur du talon gauche est haute.  Vérifiez que la talonnette est bien branchée et réessayez.",  // 135
    u"La valeur du talon droit est haute. Vérifiez que la talonnette est bien branchée et réessayez.",  // 136
    u"OK",  // 137
    u"Erreur de communication.  Essayez d'appuyer plus longtemps sur le bouton.",  // 138
    u" ",  // 139
    u"Résultats",  // 140
    u"Bracelet :",  // 141
    u"Pied gauche :",  // 142
    u"Pied droit :",  // 143
    u"&Annuler",  // 144
    u"Modifier les congés &maladie",  // 145
    u"Modifier le $mot de passe",  // 146
    u" ",  // 147
    u" ",  // 148
    u" ",  // 149
    u"Talonnettes OK également",  // 150
    u"Bracelet OK également",  // 151
    u" ",  // 152
    u" ",  // 153
    u" ",  // 154
    u" ",  // 155
    u" ",  // 156
    u" ",  // 157
    u"Désolé, votre identifiant est introuvable.  Veuillez contacter votre responsable.",  // 158
    u"Bienvenue",  // 159
    u"Bienvenue chez ",  // 160
    u"Veuillez scanner votre badge",  // 161
    u"Veuillez saisir votre nom",  // 162
    u"Veuillez saisir votre identifiant",  // 163
    u"Veuillez saisir votre numéro de badge",  // 164
    u"Appuyez sur le bouton",  // 165
    u"Branchez le bracelet",  // 166
    u"Montez sur la plaque",  // 167
    u"Choisissez la position du commutateur",  // 168
    u"Appuyez sur le bouton et maintenez-le enfoncé",  // 169
    u"Plusieurs problèmes",  // 170
    u"Valeur basse au bracelet.",  // 171
    u"Valeur basse au pied gauche.",  // 172
    u"Valeur basse au pied droit.",  // 173
    u"Valeur haute au bracelet.",  // 174
    u"Valeur haute au pied gauche.",  // 175
    u"Valeur haute au pied droit.",  // 176
    u"ou saisissez le nom (Doe, Jane)",  // 177
    u"ou saisissez l'identifiant",  // 178
    u"ou saisissez le numéro de badge",  // 179
    u"ou saisissez le nom (Doe, Jane) ou l'identifiant",  // 180
};

// In offset order: the table of offset 100 * i is entry i.
constexpr std::array<const std::u16string_view*, 8> kLanguages{
    kEnglish, kSpanish, kPortuguese, kItalian, kChinese, kPolish, kHungarian, kFrench};

// Must equal the place of kChinese in kLanguages, here 4, which gives numbers 501 to 580. If the
// array is reordered without changing this, the CR LF is added to another language instead.
constexpr int kChineseIndex = 4;

}  // namespace

// The text of a station string number, or an empty string for a number no table answers. For
// example, 245 gives Spanish entry 44 and 501 gives the first Chinese text with CR LF. Each of
// 100, 181 and 901 gives an empty string.
QString LoadStationString(int number)
{
    // 0 for number 101; each later number is counted from there.
    const int index = number - kFirstBase;
    // This check must come before the division: C++ division truncates toward zero, so number 100
    // (index -1) would give language 0 and base -1 and read before the English table.
    if (index < 0)
        return {};
    // Example: 245 gives index 144, so language 1 (Spanish) and base 44, Spanish entry 44.
    const int language = index / kLanguageStep;
    const int base = index % kLanguageStep;
    // Numbers in the unused end of a hundred (base 80 to 99) and those above French both end here.
    if (language >= int(kLanguages.size()) || base >= kBaseCount)
        return {};
    // The view points into a static table and stays valid for the whole run.
    const std::u16string_view text = kLanguages[language][base];
    // A blank entry becomes a one-space string here, not an empty one; only numbers rejected above
    // give an empty string.
    QString result = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // Every Chinese text ends with CR LF; a stored not-found message is compared with it as is.
    if (language == kChineseIndex)
        result += QStringLiteral("\r\n");
    // The text is returned as stored, with any '&' or '$' left in it.
    return result;
}

}  // namespace korvale
