; keys.asm: reads keys until Esc and writes each key word to standard output,
; low byte first; exits with 7 after Esc. Polls with int 16h AH=01h first
; (which must leave the key waiting), unless the command tail starts with "w":
; then it waits in AH=00h alone. Exits with 1 when a poll and the read differ.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

esc_key equ 0x011B
tail_text equ 0x81

start:
    mov al, [tail_text]           ; DS = program prefix
    push cs
    pop ds
    mov [wait_only], al
.next_key:
    cmp byte [wait_only], 'w'
    je .read
.poll:
    mov ah, key_waiting
    int 16h
    jz .poll
    mov bx, ax
    mov ah, key_waiting           ; the key is still waiting
    int 16h
    jz .wrong
    cmp ax, bx
    jne .wrong
.read:
    mov ah, key_read
    int 16h
    cmp byte [wait_only], 'w'
    je .put
    cmp ax, bx
    jne .wrong
.put:
    mov bx, ax
    put_al
    mov al, bh
    put_al
    cmp bx, esc_key
    jne .next_key
    exit_with 7
.wrong:
    exit_with 1

wait_only: db 0
%include "mz_end.inc"
