; key_feeder.asm: a DOS .COM program that stays resident and serves the next
; program a key script and a stopped clock, so that a generated program runs
; in DOSBox exactly as in the runner and its screens can be captured between
; keys.
;
; It reads KEYS.BIN from the current directory:
;   bytes 0..2  hours, minutes, seconds in BCD, the time that int 1Ah AH=02h
;               reports from then on
;   byte 3      0
;   then        key words, each served by int 16h AH=01h/00h as if typed;
;               screen_mark stands for "the program has settled: tell the
;               outside by creating READYnn (nn = 00, 01, ...), then wait for
;               one key of the real keyboard and drop it"
; Behind the script's end int 16h reads the real keyboard again. The hooks run
; on their caller's stack, some 40 bytes of it with the DOS call.
; Exits with 1 and a message when KEYS.BIN is missing or too long.
;
; Owns: old_keyboard, old_clock, script_at, script_end, quiet_polls,
; ready_name and the script buffer.
cpu 8086
org 0x100

screen_mark      equ 0xFFFF
; Polls without a key at a mark before the program counts as settled. The
; first poll can come before the status line that the first clock reading
; makes due; the next one follows a whole round of the program's loop.
settle_polls     equ 3
script_capacity  equ 2048
header_size      equ 4

; BIOS and DOS services used.
key_read         equ 0x00       ; int 16h: AX = key word, waits
key_waiting      equ 0x01       ; int 16h: ZF clear and AX = key word when one waits
clock_read       equ 0x02       ; int 1Ah: CH:CL:DH = hours:minutes:seconds in BCD
dos_put_string   equ 0x09
dos_set_vector   equ 0x25
dos_stay         equ 0x31
dos_get_vector   equ 0x35
dos_create       equ 0x3C
dos_open         equ 0x3D
dos_close        equ 0x3E
dos_read         equ 0x3F
dos_exit         equ 0x4C

    jmp start

old_keyboard: dd 0
old_clock:    dd 0
script_at:    dw script + header_size
script_end:   dw script + header_size
quiet_polls:  dw 0
ready_name:   db "READY00", 0
ready_tens    equ ready_name + 5
ready_ones    equ ready_name + 6

; keyboard: int 16h. AH=00h and AH=01h serve the script; every other service,
; and both behind the script's end, go to the BIOS.
keyboard:
    sti
    cmp ah, key_waiting
    je .poll
    cmp ah, key_read
    je .read
.bios:
    jmp far [cs:old_keyboard]
.poll:
    call script_key
    jc .bios
    retf 2                      ; ZF as script_key left it
.read:
    call script_key
    jc .bios
    jz .read                    ; at a mark: poll until it is passed
    add word [cs:script_at], 2
    retf 2

; script_key: the script's next key, as a key-waiting call sees it; at a mark
; counts the poll, announces the settled screen and passes the mark once a
; real key has come.
;   out: CF set = behind the script's end
;        otherwise ZF clear and AX = key word, or ZF set at a mark
;   changes: AX (flags as above)
script_key:
    push si
    mov si, [cs:script_at]
    cmp si, [cs:script_end]
    jae .end
    mov ax, [cs:si]
    cmp ax, screen_mark
    je .mark
    or si, si                   ; SI <> 0 in this segment: ZF clear
    pop si
    clc
    ret
.end:
    pop si
    stc
    ret
.mark:
    cmp word [cs:quiet_polls], settle_polls
    jae .real_key
    inc word [cs:quiet_polls]
    cmp word [cs:quiet_polls], settle_polls
    jb .none
    call announce
.real_key:
    mov ah, key_waiting
    pushf
    call far [cs:old_keyboard]
    jz .none
    mov ah, key_read
    pushf
    call far [cs:old_keyboard]
    add word [cs:script_at], 2
    mov word [cs:quiet_polls], 0
.none:
    pop si
    xor ax, ax                  ; ZF set, CF clear
    ret

; announce: creates the file READYnn and counts nn on.
;   changes: AX
announce:
    push bx
    push cx
    push dx
    push ds
    push cs
    pop ds
    mov ah, dos_create
    xor cx, cx
    mov dx, ready_name
    int 21h
    jc .count
    mov bx, ax
    mov ah, dos_close
    int 21h
.count:
    inc byte [ready_ones]
    cmp byte [ready_ones], '9'
    jbe .done
    mov byte [ready_ones], '0'
    inc byte [ready_tens]
.done:
    pop ds
    pop dx
    pop cx
    pop bx
    ret

; clock: int 1Ah. AH=02h reports the script's time; the rest goes to the BIOS.
clock:
    cmp ah, clock_read
    je .read
    jmp far [cs:old_clock]
.read:
    mov ch, [cs:script]
    mov cl, [cs:script + 1]
    mov dh, [cs:script + 2]
    mov dl, 0
    sti
    clc
    retf 2

; start: loads KEYS.BIN, hooks int 16h and int 1Ah and stays resident.
start:
    mov ax, (dos_open << 8) | 0
    mov dx, keys_name
    int 21h
    jc .no_script
    mov bx, ax
    mov ah, dos_read
    mov cx, script_capacity + 1
    mov dx, script
    int 21h
    jc .no_script
    push ax
    mov ah, dos_close
    int 21h
    pop ax
    cmp ax, header_size
    jb .no_script
    cmp ax, script_capacity
    ja .too_long
    add ax, script
    mov [script_end], ax

    mov ax, (dos_get_vector << 8) | 0x16
    int 21h
    mov [old_keyboard], bx
    mov [old_keyboard + 2], es
    mov ax, (dos_get_vector << 8) | 0x1A
    int 21h
    mov [old_clock], bx
    mov [old_clock + 2], es
    mov ax, (dos_set_vector << 8) | 0x16
    mov dx, keyboard
    int 21h
    mov ax, (dos_set_vector << 8) | 0x1A
    mov dx, clock
    int 21h
    mov ax, (dos_stay << 8) | 0
    mov dx, resident_paragraphs
    int 21h

.too_long:
    mov dx, too_long_text
    jmp short .fail
.no_script:
    mov dx, no_script_text
.fail:
    mov ah, dos_put_string
    int 21h
    mov ax, (dos_exit << 8) | 1
    int 21h

keys_name:      db "KEYS.BIN", 0
no_script_text: db "KEYS.BIN cannot be read.", 13, 10, "$"
too_long_text:  db "KEYS.BIN is too long.", 13, 10, "$"

; The script buffer, behind everything; the resident part ends behind it.
script:
resident_end equ script + script_capacity
resident_paragraphs equ (resident_end - $$ + 0x100 + 15) / 16
